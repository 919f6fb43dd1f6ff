// The helpers the play graph builds and takes down its graph with.
#pragma once

#include "graph/filter.h"

#include <QString>
#include <QUuid>
#include <memory>

class ComponentFactory;
class Graph;

// Creates the component and adds it to the graph under `name`; *filter is set only when the add
// succeeded. E_POINTER without a graph or an out-parameter.
int32_t AddFilterByClsid(Graph* graph, const ComponentFactory& factory, const QUuid& classId,
                         const QString& name, std::shared_ptr<Filter>* filter);

// Connects the first free output pin of `upstream` that will connect to a free input pin of
// `downstream`, trying at most three failing pairs in all; S_OK or E_FAIL.
int32_t ConnectFilters(Graph* graph, Filter* upstream, Filter* downstream);

// Connects the splitter's video pin number `camera` (0 front, 1 rear, in stream order) to a free
// input pin of `downstream`, and no other pin: a front stream no decoder takes must leave the
// front decoder free rather than hand it the rear stream. S_OK or the connection's failure.
int32_t ConnectCamera(Graph* graph, Filter* splitter, int camera, Filter* downstream);

// The number of video media types the splitter's output pins offer.
int CountVideoStreams(Filter* splitter);

// Removes the filters intelligent connect left behind: every filter without a connected pin.
void RemoveAllFilters(Graph* graph);
