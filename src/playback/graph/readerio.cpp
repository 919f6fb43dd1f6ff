/*
 * Serves libavformat's reads and seeks from an IAsyncReader through a position of its own,
 * stopping every read at `length` and overlaying each repair on the bytes it covers. MakeContext
 * hands libavformat Read and Seek with this object as their opaque pointer. EndAfterIndexedChunks
 * may then pull `length` in, and Interrupted is checked before each read and by the format
 * context's interrupt callback.
 */
#include "readerio.h"

#include "filesource.h"

#include <algorithm>

namespace {
constexpr int kIoBufferSize = 64 * 1024;
// Unindexed chunks looked through after an index's last one (padding of the telemetry stream
// comes one a millisecond); the walk costs a read per hundred or so of them.
constexpr int kChunksAfterIndex = 100000;
}  // namespace

// A negative length from the reader counts as an empty file, so every read ends at once.
ReaderIo::ReaderIo(IAsyncReader& reader) : length(std::max<int64_t>(reader.Length(), 0)), reader_(reader) {}

AVIOContextUPtr ReaderIo::MakeContext() {
  AVMallocUPtr buffer(static_cast<uint8_t*>(av_malloc(kIoBufferSize)));
  if (!buffer) return nullptr;
  AVIOContextUPtr io(avio_alloc_context(buffer.get(), kIoBufferSize, 0, this, &ReaderIo::Read, nullptr, &ReaderIo::Seek));
  // On failure the buffer stays with its smart pointer and is freed on return.
  if (io) buffer.release();  // the I/O context owns it now
  return io;
}

bool ReaderIo::Interrupted() const {
  return aborted.load(std::memory_order_relaxed) || stop.stop_requested() ||
         (deadline && std::chrono::steady_clock::now() > *deadline);
}

int ReaderIo::InterruptCallback(void* self) { return static_cast<ReaderIo*>(self)->Interrupted() ? 1 : 0; }

int ReaderIo::Read(void* self, uint8_t* buffer, int size) {
  auto* io = static_cast<ReaderIo*>(self);
  if (io->Interrupted()) return AVERROR_EXIT;
  if (io->position_ >= io->length) return AVERROR_EOF;
  // Clamped so no read crosses `length`: with length 1000 and position 990, a 4096-byte request
  // reads 10.
  const int64_t want = std::min<int64_t>(size, io->length - io->position_);
  const int64_t got = io->reader_.SyncRead(io->position_, buffer, want);
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  for (const avi::Repair& r : io->repairs) {
    // Each repair covers eight bytes from r.at, and only its overlap with this read is written: a
    // repair at 100 and a read of 10 bytes from 104 put bytes 4..7 of the repair into
    // buffer[0..3].
    const int64_t from = std::max(r.at, io->position_), to = std::min<int64_t>(r.at + 8, io->position_ + got);
    for (int64_t at = from; at < to; ++at) buffer[at - io->position_] = r.bytes[at - r.at];
  }
  io->position_ += got;
  return static_cast<int>(got);
}

int64_t ReaderIo::Seek(void* self, int64_t offset, int whence) {
  auto* io = static_cast<ReaderIo*>(self);
  // AVSEEK_FORCE is masked off, so a forced seek is handled like any other.
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return io->length;
    case SEEK_SET: io->position_ = offset; break;
    case SEEK_CUR: io->position_ += offset; break;
    case SEEK_END: io->position_ = io->length + offset; break;
    default: return -1;
  }
  return io->position_;
}

void ReaderIo::EndAfterIndexedChunks(const AVFormatContext& format) {
  int64_t end = 0;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const int n = avformat_index_get_entries_count(format.streams[i]);
    if (n <= 0) continue;
    const AVIndexEntry* last = avformat_index_get_entry(format.streams[i], n - 1);
    // A chunk ends after its 8-byte header and its data padded to even length: pos 1000 and size
    // 13 give 1022.
    end = std::max<int64_t>(end, last->pos + 8 + last->size + (last->size & 1));
  }
  if (end <= 0) return;
  // When no end is found, `length` stays as it was.
  if (const std::optional<int64_t> stop = avi::EndOfChunks(reader_, end, length, kChunksAfterIndex)) length = *stop;
}

namespace avi {
Extent Measure(IAsyncReader& reader, int64_t length, const std::optional<Layout>& layout,
               const std::function<bool()>& stop) {
  Extent extent{length, {}};
  if (!layout) return extent;
  // A finished file's layout already names its end; only an unfinished one is walked, and only a
  // complete walk moves the end.
  if (!layout->unfinished) {
    if (layout->dataEnd > 0) extent.end = layout->dataEnd;
    return extent;
  }
  const Chunks chunks = WalkData(reader, length, *layout, {}, stop);
  if (chunks.complete && chunks.dataEnd > 0) extent.end = chunks.dataEnd;
  for (const std::vector<Chunk>& list : chunks.ofStream) extent.walkedChunks.push_back(static_cast<int64_t>(list.size()));
  return extent;
}
}  // namespace avi
