# cmake -DSOURCE=res/map -DMODULES=node_modules -DDEST=folder -P stage.cmake: the page and what it
# loads, laid out as MapView.htm expects. The basemap becomes a script, since a page opened from a
# file may not fetch files.
file(MAKE_DIRECTORY ${DEST}/map/leaflet)
file(COPY ${SOURCE}/MapView.htm DESTINATION ${DEST})
file(COPY ${SOURCE}/mapview.js ${SOURCE}/mapview.css DESTINATION ${DEST}/map)
file(COPY ${MODULES}/leaflet/dist/leaflet.js ${MODULES}/leaflet/dist/leaflet.css ${MODULES}/leaflet/dist/images
     ${MODULES}/leaflet/LICENSE DESTINATION ${DEST}/map/leaflet)
file(COPY ${MODULES}/topojson-client/dist/topojson-client.min.js DESTINATION ${DEST}/map)
# Its licence asks for its notice in every copy; the minified file carries only the first line.
file(COPY_FILE ${MODULES}/topojson-client/LICENSE ${DEST}/map/topojson-client-LICENSE)
file(COPY_FILE ${MODULES}/world-atlas/LICENSE ${DEST}/map/basemap-LICENSE)
# The 1:50m coastlines and borders: the 1:10m set is five times the points, and the page projects
# every one of them on each move of the map, which kept a large map on a busy machine from ever
# finishing its load.
file(READ ${MODULES}/world-atlas/countries-50m.json world)
file(WRITE ${DEST}/map/basemap.js.part "window.tavroBasemap = ${world};\n")
file(RENAME ${DEST}/map/basemap.js.part ${DEST}/map/basemap.js)
file(TOUCH ${DEST}/MapView.htm)
