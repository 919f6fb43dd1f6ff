// libavformat's custom I/O over an IAsyncReader, shared by the splitter and the telemetry reader:
// reads end where the recording's bytes end (a zero-filled tail after them reads as the end of
// the file), fail once aborted or past an open's deadline, and show header bytes repaired.
#pragma once

#include "avptr.h"
#include "aviscan.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

class IAsyncReader;

class ReaderIo {
 public:
  explicit ReaderIo(IAsyncReader& reader);
  ReaderIo(const ReaderIo&) = delete;
  ReaderIo& operator=(const ReaderIo&) = delete;

  // An I/O context reading through this object, which must outlive it; null when out of memory.
  AVIOContextUPtr MakeContext();
  // For a format context's interrupt_callback: the same reason to stop as the reads.
  static int InterruptCallback(void* self);
  bool Interrupted() const;

  IAsyncReader& Reader() const { return reader_; }

  // For an AVI whose index libavformat read: a file pre-allocated by the recorder can hold its
  // zeros inside the movi list, where the AVI demuxer, past the last chunk, searches them a byte
  // at a time for one more. Reads end where the chunks after the index's last one give way to
  // something that is no chunk.
  void EndAfterIndexedChunks(const AVFormatContext& format);

  // Set on the thread that reads (the UI thread while opening, then the demux thread), never
  // while the other one reads.
  int64_t length = 0;  // where reads end
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The opener's: an open made away from the window is given up when nobody waits for it.
  std::stop_token stop;
  std::vector<avi::Repair> repairs;
  // Set from any thread; reads fail once it is.
  std::atomic<bool> aborted{false};

 private:
  static int Read(void* self, uint8_t* buffer, int size);
  static int64_t Seek(void* self, int64_t offset, int whence);

  IAsyncReader& reader_;
  int64_t position_ = 0;
};

namespace avi {
struct Extent {
  int64_t end = 0;                    // where the recording's bytes end
  std::vector<int64_t> walkedChunks;  // chunks per stream, counted only in a file never finished
};
// Where an AVI recording's bytes end: after its last RIFF segment, or, in a file never finished,
// after its last whole chunk. The file's length when that cannot be told before `stop` says so.
Extent Measure(IAsyncReader& reader, int64_t length, const std::optional<Layout>& layout,
               const std::function<bool()>& stop);
}  // namespace avi
