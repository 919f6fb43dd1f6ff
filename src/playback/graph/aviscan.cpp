#include "aviscan.h"

#include "filesource.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace avi {
namespace {

constexpr uint32_t FourCc(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

constexpr uint32_t kRiff = FourCc("RIFF");
constexpr uint32_t kList = FourCc("LIST");
constexpr uint32_t kAvi = FourCc("AVI ");
constexpr uint32_t kAviX = FourCc("AVIX");
constexpr uint32_t kHdrl = FourCc("hdrl");
constexpr uint32_t kStrl = FourCc("strl");
constexpr uint32_t kMovi = FourCc("movi");
constexpr uint32_t kRec = FourCc("rec ");
constexpr uint32_t kAvih = FourCc("avih");
constexpr uint32_t kStrh = FourCc("strh");
constexpr uint32_t kStrf = FourCc("strf");
constexpr uint32_t kAuds = FourCc("auds");
constexpr uint32_t kVids = FourCc("vids");

// A header list holds a few kilobytes; one bounds what a damaged size can make us read.
constexpr uint32_t kMaxHeaderList = 1 << 20;
// Chunk headers are read through a window this large: the small chunks of a stream (telemetry,
// audio, padding) sit next to each other and cost one read for many, while a jump over a video
// chunk costs no more than its header and the bytes the key tests look at.
constexpr size_t kWindow = 1024;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A chunk id is four printable ASCII characters; zeros or binary mean the chunks have ended.
bool IsChunkId(uint32_t id) {
  for (int i = 0; i < 4; ++i) {
    const uint8_t c = static_cast<uint8_t>(id >> (8 * i));
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A data chunk of stream NN: "NNdc", "NNdb", "NNwb", "NNtx"...; -1 for anything else.
int StreamOfChunk(uint32_t id) {
  const char a = static_cast<char>(id & 0xFF), b = static_cast<char>(id >> 8 & 0xFF);
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  const char c = static_cast<char>(id >> 16 & 0xFF), d = static_cast<char>(id >> 24 & 0xFF);
  if (c < 'a' || c > 'z' || d < 'a' || d > 'z') return -1;  // "ix00" is an index, not data
  return (a - '0') * 10 + (b - '0');
}

// Reads through IAsyncReader with a small cache, so headers next to each other cost one read.
class Window {
 public:
  Window(IAsyncReader& reader, int64_t length) : reader_(reader), length_(length) {}

  // Up to `size` bytes at `position`, fewer at the end of the file; empty on a read error.
  size_t Read(int64_t position, uint8_t* out, size_t size) {
    if (position < 0 || position >= length_) return 0;
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), length_ - position));
    if (size > kWindow) {
      const int64_t got = reader_.SyncRead(position, out, static_cast<int64_t>(size));
      return got > 0 ? static_cast<size_t>(got) : 0;
    }
    if (position < start_ || position + static_cast<int64_t>(size) > start_ + filled_) {
      const int64_t got = reader_.SyncRead(position, buffer_.data(), kWindow);
      start_ = position;
      filled_ = got > 0 ? got : 0;
    }
    const size_t available = static_cast<size_t>(std::max<int64_t>(0, start_ + filled_ - position));
    size = std::min(size, available);
    std::memcpy(out, buffer_.data() + (position - start_), size);
    return size;
  }

 private:
  IAsyncReader& reader_;
  const int64_t length_;
  std::array<uint8_t, kWindow> buffer_{};
  int64_t start_ = 0;
  int64_t filled_ = 0;
};

struct Header {
  uint32_t id = 0;
  uint32_t size = 0;
  uint32_t listType = 0;  // RIFF and LIST only
  int64_t Next(int64_t at) const { return at + 8 + size + (size & 1); }
};

bool ReadHeader(Window& window, int64_t at, Header* h) {
  uint8_t b[12];
  const size_t got = window.Read(at, b, sizeof b);
  if (got < 8) return false;
  h->id = Le32(b);
  h->size = Le32(b + 4);
  h->listType = 0;
  if (h->id == kRiff || h->id == kList) {
    if (got < 12) return false;
    h->listType = Le32(b + 8);
  }
  return true;
}

void ReadStreamList(Window& window, int64_t from, int64_t end, Layout& layout) {
  StreamHeader stream;
  bool any = false;
  Header h;
  for (int64_t at = from; at + 8 <= end && ReadHeader(window, at, &h); at = h.Next(at)) {
    if (h.id == kStrh && h.size >= 48) {
      uint8_t b[48];
      if (window.Read(at + 8, b, sizeof b) < sizeof b) break;
      stream.type = Le32(b);
      stream.scale = Le32(b + 20);
      stream.rate = Le32(b + 24);
      stream.start = Le32(b + 28);
      stream.length = Le32(b + 32);
      stream.sampleSize = Le32(b + 44);
      stream.scaleAt = at + 8 + 20;
      any = true;
    } else if (h.id == kStrf && stream.type == kAuds && h.size >= 14) {
      uint8_t b[14];
      if (window.Read(at + 8, b, sizeof b) == sizeof b) stream.blockAlign = Le16(b + 12);
    }
  }
  if (any) layout.streams.push_back(stream);
}

void ReadHeaderList(Window& window, int64_t from, int64_t end, Layout& layout) {
  Header h;
  for (int64_t at = from; at + 8 <= end && ReadHeader(window, at, &h); at = h.Next(at)) {
    if (h.id == kAvih && h.size >= 4) {
      uint8_t b[4];
      if (window.Read(at + 8, b, sizeof b) == sizeof b) layout.microSecPerFrame = Le32(b);
    } else if (h.id == kList && h.listType == kStrl) {
      ReadStreamList(window, at + 12, std::min<int64_t>(h.Next(at), end), layout);
    }
  }
}

}  // namespace

bool Plausible(uint32_t scale, uint32_t rate) {
  // From a thousand frames a second to a frame a minute.
  return scale > 0 && rate > 0 && static_cast<uint64_t>(scale) * 1000 >= rate &&
         static_cast<uint64_t>(scale) <= static_cast<uint64_t>(rate) * 60;
}

FramePeriod SaneFramePeriod(const Layout& layout) {
  for (const StreamHeader& s : layout.streams)
    if (s.type == kVids && Plausible(s.scale, s.rate)) return {s.scale, s.rate};
  if (Plausible(layout.microSecPerFrame, 1000000)) return {layout.microSecPerFrame, 1000000};
  return {};
}

std::vector<Repair> RepairFramePeriods(Layout& layout) {
  std::vector<Repair> repairs;
  const FramePeriod sane = SaneFramePeriod(layout);
  for (StreamHeader& s : layout.streams) {
    if (s.type != kVids || Plausible(s.scale, s.rate) || s.scaleAt < 0) continue;
    s.scale = sane.scale;
    s.rate = sane.rate;
    Repair r;
    r.at = s.scaleAt;
    for (int i = 0; i < 4; ++i) {
      r.bytes[i] = static_cast<uint8_t>(sane.scale >> (8 * i));
      r.bytes[4 + i] = static_cast<uint8_t>(sane.rate >> (8 * i));
    }
    repairs.push_back(r);
  }
  return repairs;
}

int64_t TimestampUnits::Of(uint32_t chunkSize) const {
  if (sampleSize > 0) return chunkSize;
  if (blockAlign > 0) return (static_cast<int64_t>(chunkSize) + blockAlign - 1) / blockAlign;
  return 1;
}

TimestampUnits UnitsFor(const StreamHeader& header, int codecId, bool video) {
  TimestampUnits u;
  if (video) return u;
  u.sampleSize = static_cast<int>(std::min<uint32_t>(header.sampleSize, INT32_MAX));
  u.blockAlign = header.blockAlign;
  if (u.sampleSize && u.blockAlign && u.sampleSize != u.blockAlign) u.sampleSize = u.blockAlign;
  const bool aac = codecId == AV_CODEC_ID_AAC;
  if ((aac || codecId == AV_CODEC_ID_FLAC || codecId == AV_CODEC_ID_MP2) && u.blockAlign > 0 && u.blockAlign <= 4)
    u.blockAlign = 0;
  if ((aac && u.blockAlign == 1024 && u.sampleSize == 1024) || (aac && u.blockAlign == 4096 && u.sampleSize == 4096) ||
      (codecId == AV_CODEC_ID_MP3 && u.blockAlign == 1152 && u.sampleSize == 1152))
    u.sampleSize = 0;
  return u;
}

int64_t CounterStart(const StreamHeader& header) {
  const bool beyondAnHour =
      header.scale == 0 || static_cast<int64_t>(header.start) > 3600LL * header.rate / header.scale;
  return beyondAnHour ? 0 : static_cast<int64_t>(header.start) * std::max<int64_t>(1, header.sampleSize);
}

std::optional<Layout> ReadLayout(IAsyncReader& reader, int64_t length, const std::function<bool()>& stop) {
  Window window(reader, length);
  Header h;
  if (!ReadHeader(window, 0, &h) || h.id != kRiff || h.listType != kAvi) return std::nullopt;
  Layout layout;
  // Top-level RIFF segments ("AVI " then "AVIX"), and inside each its children, by their sizes
  // alone: a few reads whatever the file's length.
  int64_t at = 0;
  while (at + 12 <= length && !stop()) {
    if (!ReadHeader(window, at, &h) || h.id != kRiff || (h.listType != kAvi && h.listType != kAviX)) break;
    int64_t end = h.Next(at);
    if (h.size < 4 || end > length) {
      layout.unfinished = true;
      end = length;
    }
    int64_t child = at + 12;
    Header c;
    while (child + 8 <= end && !stop() && ReadHeader(window, child, &c) && IsChunkId(c.id)) {
      int64_t next = c.Next(child);
      if (c.id == kList && c.listType == kHdrl && c.size <= kMaxHeaderList)
        ReadHeaderList(window, child + 12, std::min(next, end), layout);
      if (c.id == kList && c.listType == kMovi) {
        if (layout.moviStart < 0) layout.moviStart = child + 12;
        if (c.size < 4 || next > end) {
          // Never closed: the data runs on to wherever the recording stopped.
          layout.unfinished = true;
          child = end;
          break;
        }
      }
      if (next > end) break;  // a chunk cut off by the end of the file
      child = next;
    }
    layout.dataEnd = std::max(layout.dataEnd, child);
    if (child < end) break;  // something that is no chunk inside the segment: the data ends here
    at = end;
  }
  if (layout.moviStart < 0) return std::nullopt;
  if (layout.unfinished) layout.dataEnd = length;  // WalkData finds the real end
  return layout;
}

Chunks WalkData(IAsyncReader& reader, int64_t length, const Layout& layout, const std::vector<KeyTest>& keyTests,
                const std::function<bool()>& stop) {
  Chunks out;
  out.ofStream.resize(layout.streams.size());
  Window window(reader, length);
  // Containers being walked, by their end; a size never filled in ends with the file.
  std::vector<int64_t> ends{length};
  int64_t at = layout.moviStart;
  uint8_t head[kKeyTestBytes];
  for (;;) {
    while (!ends.empty() && at + 8 > ends.back()) {
      at = std::max(at, ends.back());
      ends.pop_back();
    }
    if (ends.empty() || at + 8 > length) {
      out.complete = true;
      break;
    }
    if (stop()) break;
    Header h;
    if (!ReadHeader(window, at, &h) || !IsChunkId(h.id)) {
      out.complete = true;  // zeros or garbage: the recording ended before the file did
      break;
    }
    const bool container = h.id == kRiff || h.id == kList;
    if (container && (h.listType == kMovi || h.listType == kRec || h.listType == kAviX)) {
      const int64_t end = h.Next(at);
      ends.push_back(h.size >= 4 && end <= ends.back() ? end : ends.back());
      at += 12;
      continue;
    }
    const int64_t next = h.Next(at);
    if (at + 8 + static_cast<int64_t>(h.size) > ends.back()) {
      out.complete = true;  // the chunk the power cut interrupted
      break;
    }
    const int stream = StreamOfChunk(h.id);
    if (stream >= 0 && stream < static_cast<int>(out.ofStream.size())) {
      Chunk chunk{at, h.size, true};
      const KeyTest* test = stream < static_cast<int>(keyTests.size()) && keyTests[stream] ? &keyTests[stream] : nullptr;
      if (test) {
        const size_t got = h.size ? window.Read(at + 8, head, std::min<size_t>(h.size, sizeof head)) : 0;
        chunk.key = got > 0 && (*test)(head, got);
      }
      out.ofStream[stream].push_back(chunk);
    }
    out.dataEnd = at + 8 + h.size;
    at = next;
  }
  return out;
}

std::optional<int64_t> EndOfChunks(IAsyncReader& reader, int64_t from, int64_t length, int maxChunks) {
  Window window(reader, length);
  int64_t at = from;
  for (int n = 0; n < maxChunks && at + 8 <= length; ++n) {
    uint8_t b[8];
    if (window.Read(at, b, sizeof b) != sizeof b) return std::nullopt;
    const uint32_t id = Le32(b), size = Le32(b + 4);
    if (!IsChunkId(id)) return at;
    const int64_t next = at + 8 + size + (size & 1);
    if (next > length) return std::nullopt;
    at = next;
  }
  return std::nullopt;
}

namespace {

// Calls `nal(header byte pointer, bytes left)` for each NAL unit of an Annex B stream, or of a
// stream of 4-byte length-prefixed units, until it returns true.
template <typename F>
bool AnyNalUnit(const uint8_t* data, size_t size, F nal) {
  const bool annexB = size >= 3 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (size >= 4 && data[2] == 0 && data[3] == 1));
  if (annexB) {
    for (size_t i = 0; i + 3 < size; ++i)
      if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && nal(data + i + 3, size - i - 3)) return true;
    return false;
  }
  for (size_t i = 0; i + 4 < size;) {
    const uint32_t n = static_cast<uint32_t>(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3];
    if (n == 0) return false;
    if (nal(data + i + 4, size - i - 4)) return true;
    if (n > size - i - 4) return false;
    i += 4 + n;
  }
  return false;
}

}  // namespace

bool H264Key(const uint8_t* data, size_t size) {
  // An IDR slice, or the parameter sets a recorder writes before one.
  return AnyNalUnit(data, size, [](const uint8_t* nal, size_t) {
    const int type = nal[0] & 0x1F;
    return type == 5 || type == 7;
  });
}

bool HevcKey(const uint8_t* data, size_t size) {
  return AnyNalUnit(data, size, [](const uint8_t* nal, size_t) {
    const int type = nal[0] >> 1 & 0x3F;
    return (type >= 16 && type <= 21) || type == 32 || type == 33;  // IRAP slices, VPS, SPS
  });
}

bool Mpeg4Key(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 4 < size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const uint8_t code = data[i + 3];
    if (code == 0xB0 || (code >= 0x20 && code <= 0x2F)) return true;  // sequence or object layer
    if (code == 0xB6) return (data[i + 4] & 0xC0) == 0;                // the first VOP: intra?
  }
  return false;
}

}  // namespace avi
