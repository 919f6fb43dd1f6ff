#include "preparedrecording.h"

#include "componentfactory.h"
#include "graph/graph.h"
#include "graph/interfaces.h"

std::shared_ptr<PreparedRecording> PrepareRecording(const ComponentFactory& factory, const QString& path,
                                                    std::stop_token stop) {
  auto prepared = std::make_shared<PreparedRecording>();
  prepared->path = path;
  const auto failed = [&prepared](int32_t code) {
    prepared->result = code;
    return prepared;
  };
  std::shared_ptr<Filter> source = factory.CreateAs<Filter>(clsid::AsyncReader);
  if (!source) return failed(hr::ClassNotRegistered);
  auto* loader = Query<IFileSourceFilter>(source.get());
  if (!loader) return failed(hr::NoInterface);
  const int32_t loaded = loader->Load(path);
  if (hr::Failed(loaded)) return failed(loaded);
  prepared->fileSource = std::move(source);
  prepared->splitter = factory.CreateAs<Filter>(clsid::AviSplitter);
  if (!prepared->splitter) return failed(hr::ClassNotRegistered);
  // A splitter that cannot be prepared reads its container when the graph connects it. One that
  // fails here would fail that connection the same way.
  if (auto* preparable = Query<IPreparableSource>(prepared->splitter.get()))
    if (hr::Failed(preparable->PrepareFrom(*prepared->fileSource, std::move(stop)))) return failed(hr::Fail);
  prepared->result = hr::Ok;
  return prepared;
}
