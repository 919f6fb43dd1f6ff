/*
 * Opens an AVI in place, records where the chunks it may patch sit, and then overwrites individual
 * 32-bit fields or four-character tags at those offsets without moving any byte. The constructor
 * walks the first RIFF list and, through ReadHeaderList, the hdrl, strl and odml lists, filling in
 * avih_, dmlh_, the per-stream strh/strf/indx offsets, the movi size field and idx1. The setters
 * resolve a stream through Stream() and write through Write32/WriteTag, which flush each write.
 * LeaveUnfinished closes the file, so it has to be the last call.
 */
#include "aviedit.h"

#include <cstring>

namespace {

// Field offsets inside the chunks' data.
constexpr std::uint64_t kAvihTotalFrames = 16;
// Byte offsets of fccHandler, dwScale, dwRate, dwStart and dwLength in the AVI stream header;
// kStrhSize is the smallest strh accepted as one.
constexpr std::uint64_t kStrhHandler = 4;
constexpr std::uint64_t kStrhScale = 20;
constexpr std::uint64_t kStrhRate = 24;
constexpr std::uint64_t kStrhStart = 28;
constexpr std::uint64_t kStrhLength = 32;
constexpr std::uint64_t kStrhSize = 56;
// biCompression sits after biSize, biWidth, biHeight, biPlanes and biBitCount (4+4+4+2+2 = 16);
// kBitmapHeaderSize is the size of a full BITMAPINFOHEADER.
constexpr std::uint64_t kBitmapCompression = 16;
constexpr std::uint64_t kBitmapHeaderSize = 40;

// Compares exactly four bytes, so neither argument needs a terminator.
bool Is(const char* tag, const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

}  // namespace

AviEditor::AviEditor(const std::filesystem::path& path) : path_(path) {
  file_.open(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file_) throw AviEditError("cannot open " + path.string() + " to edit it");
  fileSize_ = std::filesystem::file_size(path);

  char riff[12];
  file_.read(riff, sizeof riff);
  if (!file_ || !Is(riff, "RIFF") || !Is(riff + 8, "AVI ")) throw AviEditError("not an AVI file");
  // The first RIFF list's chunks; the movi list's contents and further RIFF lists (files over
  // a gigabyte) are skipped whole.
  std::uint64_t pos = 12;
  // RIFF size counts from offset 8, so a size of 1000 gives 1008; the result is capped at the file
  // size so that a size field larger than the file cannot send reads past its end.
  const std::uint64_t riffEnd = std::min<std::uint64_t>(fileSize_, 8 + static_cast<std::uint64_t>(Read32(4)));
  while (pos + 8 <= riffEnd) {
    char id[4];
    file_.seekg(static_cast<std::streamoff>(pos));
    file_.read(id, 4);
    const std::uint64_t size = Read32(pos + 4);
    // Chunk data is padded to an even length: a 5-byte chunk at pos ends at pos + 14.
    const std::uint64_t end = pos + 8 + size + (size & 1);
    if (Is(id, "LIST") && size >= 4) {
      char type[4];
      file_.seekg(static_cast<std::streamoff>(pos + 8));
      file_.read(type, 4);
      // Scans the hdrl list's chunks, starting after its LIST header and type, without going past
      // the RIFF list's end.
      if (Is(type, "hdrl")) ReadHeaderList(pos + 12, std::min(end, riffEnd));
      if (Is(type, "movi")) {
        // The offset of the movi LIST's size field, which LeaveUnfinished zeroes; 0 means no movi
        // list was found.
        moviSizeField_ = pos + 4;
        moviEnd_ = end;
      }
    } else if (Is(id, "idx1")) {
      idx1_ = pos;
      idx1End_ = end;
    }
    pos = end;
  }
  if (!avih_ || streams_.empty() || !moviSizeField_) throw AviEditError("AVI without a header or a movi list");
}

void AviEditor::ReadHeaderList(std::uint64_t begin, std::uint64_t end) {
  std::uint64_t pos = begin;
  while (pos + 8 <= end) {
    char id[4];
    file_.seekg(static_cast<std::streamoff>(pos));
    file_.read(id, 4);
    const std::uint64_t size = Read32(pos + 4);
    const std::uint64_t next = pos + 8 + size + (size & 1);
    if (Is(id, "LIST") && size >= 4) {
      char type[4];
      file_.read(type, 4);
      file_.seekg(static_cast<std::streamoff>(pos + 8));
      if (Is(type, "strl")) streams_.emplace_back();
      // A new strl entry is pushed before recursing, so the strh, strf and indx chunks inside it
      // attach to that stream; dmlh is found inside odml.
      if (Is(type, "strl") || Is(type, "odml")) ReadHeaderList(pos + 12, std::min(next, end));
    } else if (Is(id, "avih")) {
      avih_ = pos + 8;
    } else if (Is(id, "dmlh")) {
      dmlh_ = pos + 8;
    } else if (!streams_.empty() && Is(id, "strh") && size >= kStrhSize) {
      streams_.back().strh = pos + 8;
    } else if (!streams_.empty() && Is(id, "strf")) {
      streams_.back().strf = pos + 8;
      streams_.back().strfSize = static_cast<std::uint32_t>(size);
    } else if (!streams_.empty() && Is(id, "indx")) {
      streams_.back().indexChunks.push_back(pos);
    }
    pos = next;
  }
}

std::uint32_t AviEditor::Read32(std::uint64_t offset) {
  unsigned char b[4] = {};
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(b), 4);
  if (!file_) throw AviEditError("AVI ends inside its header");
  // Little-endian; the top byte is widened to uint32 before the shift so that it does not shift
  // into an int's sign bit.
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void AviEditor::Write32(std::uint64_t offset, std::uint32_t value) {
  const char b[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
  WriteTag(offset, b);
}

void AviEditor::WriteTag(std::uint64_t offset, const char tag[4]) {
  file_.seekp(static_cast<std::streamoff>(offset));
  file_.write(tag, 4);
  // Flushing at once makes a failed write show up as this throw.
  file_.flush();
  if (!file_) throw AviEditError("cannot write " + path_.string());
}

const AviEditor::StreamChunks& AviEditor::Stream(int stream) const {
  // Also rejects a strl list that had no usable strh.
  if (stream < 0 || stream >= StreamCount() || !streams_[stream].strh) throw AviEditError("no header for stream " + std::to_string(stream));
  return streams_[stream];
}

std::uint32_t AviEditor::Scale(int stream) { return Read32(Stream(stream).strh + kStrhScale); }
std::uint32_t AviEditor::Rate(int stream) { return Read32(Stream(stream).strh + kStrhRate); }

void AviEditor::SetStart(int stream, std::uint32_t ticks) { Write32(Stream(stream).strh + kStrhStart, ticks); }

void AviEditor::SetTimeBase(int stream, std::uint32_t scale, std::uint32_t rate) {
  Write32(Stream(stream).strh + kStrhScale, scale);
  Write32(Stream(stream).strh + kStrhRate, rate);
}

void AviEditor::SetCodecTag(int stream, const std::string& fourcc) {
  const StreamChunks& s = Stream(stream);
  if (fourcc.size() != 4) throw AviEditError("a codec tag has four characters");
  if (s.strfSize < kBitmapHeaderSize) throw AviEditError("stream " + std::to_string(stream) + " has no bitmap header");
  WriteTag(s.strh + kStrhHandler, fourcc.data());
  WriteTag(s.strf + kBitmapCompression, fourcc.data());
}

void AviEditor::LeaveUnfinished() {
  Write32(avih_ + kAvihTotalFrames, 0);
  if (dmlh_) Write32(*dmlh_, 0);
  for (const StreamChunks& s : streams_) {
    if (s.strh) Write32(s.strh + kStrhLength, 0);
    // Renaming the indx chunk to JUNK makes readers skip it without changing any size.
    for (std::uint64_t indx : s.indexChunks) WriteTag(indx, "JUNK");
  }
  // Offset 4 is the RIFF size field.
  Write32(4, 0);
  Write32(moviSizeField_, 0);
  if (!idx1_) return;
  file_.close();
  // idx1 is the last chunk: truncating at its header removes it and anything after it.
  if (idx1End_ >= fileSize_) {
    std::filesystem::resize_file(path_, *idx1_);
  } else {
    // Further RIFF lists follow (a file over a gigabyte): the index cannot simply be cut off.
    file_.open(path_, std::ios::in | std::ios::out | std::ios::binary);
    WriteTag(*idx1_, "JUNK");
    file_.close();
  }
}
