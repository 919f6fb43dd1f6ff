// What the splitter reads of an AVI file straight from its chunks, beside libavformat: the stream
// headers its timing rests on, where the recorded data really ends (a recorder that pre-allocates
// or loses power leaves zeros after it), and, for a file whose index was never written, one entry
// per data chunk with the keyframes told from the chunk's first bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class IAsyncReader;

namespace avi {

struct StreamHeader {
  uint32_t type = 0;  // fourcc: "vids", "auds", "dats"...
  uint32_t scale = 0, rate = 0;
  uint32_t start = 0;   // in the stream's own units (frames, audio packets or samples)
  uint32_t length = 0;  // the same units; 0 in a file that was never finished
  uint32_t sampleSize = 0;
  uint16_t blockAlign = 0;  // audio only
  int64_t scaleAt = -1;     // where scale and rate (8 bytes) are in the file
};

struct Layout {
  uint32_t microSecPerFrame = 0;  // the main header's
  std::vector<StreamHeader> streams;  // in stream order
  int64_t moviStart = -1;  // the first byte after the first "movi" list's type
  // Where the file's chunks end; anything after is no part of the recording.
  int64_t dataEnd = 0;
  // A RIFF or movi size that is 0 or runs past the end: the writer never came back to fill it in.
  bool unfinished = false;
};

// A data chunk of one stream, in file order.
struct Chunk {
  int64_t position = 0;  // of the chunk header, as libavformat's index keeps it
  uint32_t size = 0;
  bool key = false;
};

// Tells from the first bytes of a video chunk whether decoding can start there.
using KeyTest = std::function<bool(const uint8_t* data, size_t size)>;

// Reads the RIFF structure, the main and stream headers and the top-level chunk sizes; none when
// the bytes are no AVI. `stop` is asked between reads and ends the walk when it says so.
std::optional<Layout> ReadLayout(IAsyncReader& reader, int64_t length, const std::function<bool()>& stop);

struct Chunks {
  std::vector<std::vector<Chunk>> ofStream;  // by stream index
  int64_t dataEnd = 0;                       // the end of the last whole chunk
  bool complete = false;                     // walked to the end, not stopped
};

// Walks every data chunk of the movi lists from `layout.moviStart` on, through later RIFF
// segments, until `length` or the first chunk header that is no chunk (zeros, a cut-off chunk).
// `keyTests[i]` sorts stream i's chunks; streams without one have every chunk marked key.
Chunks WalkData(IAsyncReader& reader, int64_t length, const Layout& layout, const std::vector<KeyTest>& keyTests,
                const std::function<bool()>& stop);

// A video header whose frame lasts a lifetime, or no time at all, stalls every picture after the
// first. These are the scale and rate (in that order) to read such a header with instead: another
// camera's, else the main header's frame period, else 30 frames a second.
struct FramePeriod {
  uint32_t scale = 1, rate = 30;
};
bool Plausible(uint32_t scale, uint32_t rate);
FramePeriod SaneFramePeriod(const Layout& layout);
// The 8 bytes (scale, rate, little-endian) to read at `at` instead of what the file holds.
struct Repair {
  int64_t at = 0;
  uint8_t bytes[8] = {};
};
// Repairs for every video header with an implausible frame period; `layout` takes them too.
std::vector<Repair> RepairFramePeriods(Layout& layout);

// Walks chunk headers from `from` (a chunk boundary) for at most `maxChunks` chunks: where the
// chunks give way to something that is no chunk (zeros), or none when the walk reached the end
// of the file, its limit or a read error first.
std::optional<int64_t> EndOfChunks(IAsyncReader& reader, int64_t from, int64_t length, int maxChunks);

// Key tests by codec, on the first bytes of a chunk.
bool H264Key(const uint8_t* data, size_t size);
bool HevcKey(const uint8_t* data, size_t size);
bool Mpeg4Key(const uint8_t* data, size_t size);
// How many bytes of a chunk the key tests look at.
inline constexpr size_t kKeyTestBytes = 256;

// libavformat's unit for an AVI stream's index timestamps and packet counter: bytes for a
// stream of fixed-size samples, blocks, or one per chunk. The rules follow its AVI demuxer,
// including its corrections for AAC, MP2, MP3 and FLAC headers.
struct TimestampUnits {
  int sampleSize = 0;   // >0: the counter counts bytes; a timestamp is bytes / sampleSize
  int blockAlign = 0;   // >0 (and no sampleSize): a chunk counts ceil(size / blockAlign)
  int64_t Of(uint32_t chunkSize) const;
};
TimestampUnits UnitsFor(const StreamHeader& header, int codecId, bool video);
// Where that counter starts: the header's start field (one beyond an hour is ignored).
int64_t CounterStart(const StreamHeader& header);

}  // namespace avi
