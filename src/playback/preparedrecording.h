// PreparedRecording: the part of opening a recording that reads the file, done before the play
// graph is built and on any thread: the file source loads the file and the splitter reads its
// container. A card that answers slowly, or a file damaged in a way that takes long to find out,
// then costs the window nothing; building the graph around them reads nothing more.
#pragma once

#include "graph/filter.h"

#include <QString>
#include <memory>
#include <stop_token>

class ComponentFactory;

struct PreparedRecording {
  QString path;
  // S_OK, or the failure the graph's build meets with these filters.
  int32_t result = hr::Fail;
  // Null where the failure came before it was made.
  std::shared_ptr<Filter> fileSource;
  std::shared_ptr<Filter> splitter;
};

// Touches no widget and waits for no other thread. Gives up, with a failure, once `stop` is
// requested. The result is handed to the UI thread in one piece; nothing else holds its filters.
std::shared_ptr<PreparedRecording> PrepareRecording(const ComponentFactory& factory, const QString& path,
                                                    std::stop_token stop = {});
