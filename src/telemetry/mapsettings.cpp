/*
 * Builds the map settings: a user agent carrying the build's version, then tile URL, attribution,
 * referer and zoom from the current user's key. Without a store or key the defaults stand.
 */
#include "mapsettings.h"

#include "registry.h"
#include "tavroversion.h"


MapSettings ReadMapSettings(const RegistryStore* store) {
  MapSettings settings;
  settings.userAgent = QStringLiteral("TavroRoadcaskPlayer/" TAVRO_VERSION " (car recorder card player)");
  if (!store) return settings;
  const auto key = RegistryKey::Open(*store, RegistryRoot::CurrentUser, QString::fromLatin1(kMapSettingsKey));
  if (!key) return settings;
  // An empty TileUrl or Referer keeps the default, while an empty TileAttribution does replace it.
  if (auto v = key->QueryString(QStringLiteral("TileUrl")); v && !v->isEmpty()) settings.tileUrl = *v;
  if (auto v = key->QueryString(QStringLiteral("TileAttribution")); v) settings.attribution = *v;
  if (auto v = key->QueryString(QStringLiteral("Referer")); v && !v->isEmpty()) settings.referer = *v;
  if (auto v = key->QueryDword(QStringLiteral("MaxZoom")); v && *v >= 1 && *v <= 22) settings.maxZoom = int(*v);
  return settings;
}
