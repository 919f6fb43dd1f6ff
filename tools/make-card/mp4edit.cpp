/*
 * Loads the MP4 file's movie box into a tree in which only moov, trak, mdia and edts are opened
 * and every other box stays raw payload bytes. Edits change that tree in memory, and nothing
 * reaches the file until Save. Save serializes the tree over the old movie box and sets the file's
 * end right after it. The constructor insists the movie box is last, so a rewrite never overlaps
 * media data. Callers construct the editor, call MoveUserDataFirst and/or SetSoundStart, then
 * Save.
 */
#include "mp4edit.h"

#include <algorithm>
#include <fstream>

namespace {

// Reads a big-endian unsigned integer of 1 to 8 bytes, so 00 00 01 00 gives 256.
std::uint64_t Get(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

void Put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool IsContainer(const std::string& type) {
  // Only the boxes on the way to what is edited are opened; the rest stay bytes.
  return type == "moov" || type == "trak" || type == "mdia" || type == "edts";
}

// The timescale field of a movie or media header (version 0: 32-bit times; 1: 64-bit).
std::uint32_t Timescale(const std::vector<std::uint8_t>& header) {
  // After 4 bytes of version and flags, version 1 has 8-byte creation and modification times,
  // which puts the timescale at 20; version 0 has 4-byte times, which puts it at 12. An empty
  // header takes offset 0 and then fails the size check.
  const std::size_t at = header.empty() ? 0 : (header[0] == 1 ? 20 : 12);
  if (header.size() < at + 4) throw Mp4EditError("short movie or media header");
  return static_cast<std::uint32_t>(Get(header.data() + at, 4));
}

}  // namespace

Mp4Editor::Mp4Editor(const std::filesystem::path& path) : path_(path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Mp4EditError("cannot open " + path.string() + " to edit it");
  const std::uint64_t fileSize = std::filesystem::file_size(path);
  std::uint64_t pos = 0;
  while (pos + 8 <= fileSize) {
    std::uint8_t head[16];
    in.seekg(static_cast<std::streamoff>(pos));
    in.read(reinterpret_cast<char*>(head), 8);
    std::uint64_t size = Get(head, 4);
    const std::string type(reinterpret_cast<char*>(head + 4), 4);
    // A size of 1 means a 64-bit size follows the type; a size of 0 means the box runs to the end
    // of the file.
    if (size == 1) {
      in.read(reinterpret_cast<char*>(head + 8), 8);
      size = Get(head + 8, 8);
    } else if (size == 0) {
      size = fileSize - pos;
    }
    if (size < 8 || pos + size > fileSize) throw Mp4EditError("broken box " + type);
    if (type == "moov") {
      // Save rewrites from this offset and resizes the file there, so boxes after the movie box
      // would be overwritten or cut off.
      if (pos + size != fileSize) throw Mp4EditError("the movie box is not the file's last box");
      std::vector<std::uint8_t> bytes(size);
      in.seekg(static_cast<std::streamoff>(pos));
      in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
      if (!in) throw Mp4EditError("cannot read the movie box");
      // Parsing the movie box's own bytes yields that box as the first entry, with its containers
      // opened.
      std::vector<Box> top = Parse(bytes.data(), bytes.size());
      moov_ = std::move(top.front());
      moovOffset_ = pos;
      return;
    }
    pos += size;
  }
  throw Mp4EditError("no movie box");
}

std::vector<Mp4Editor::Box> Mp4Editor::Parse(const std::uint8_t* data, std::size_t size) {
  std::vector<Box> boxes;
  std::size_t pos = 0;
  while (pos + 8 <= size) {
    std::uint64_t length = Get(data + pos, 4);
    std::size_t header = 8;
    // A 64-bit size with fewer than 16 bytes left keeps length 1, which is below the header and
    // throws below.
    if (length == 1 && pos + 16 <= size) {
      length = Get(data + pos + 8, 8);
      header = 16;
    } else if (length == 0) {
      length = size - pos;
    }
    // Comparing against size - pos, rather than adding, cannot overflow on a huge declared length.
    if (length < header || length > size - pos) throw Mp4EditError("broken box in the movie box");
    Box box;
    box.type.assign(reinterpret_cast<const char*>(data + pos + 4), 4);
    box.container = IsContainer(box.type);
    if (box.container) box.children = Parse(data + pos + header, length - header);
    else box.payload.assign(data + pos + header, data + pos + length);
    boxes.push_back(std::move(box));
    pos += length;
  }
  return boxes;
}

// Always writes an 8-byte header whose 32-bit size is patched in once the body is written, so
// boxes read with 64-bit sizes come back with 32-bit ones.
void Mp4Editor::Serialize(const Box& box, std::vector<std::uint8_t>& out) {
  const std::size_t start = out.size();
  Put(out, 0, 4);
  out.insert(out.end(), box.type.begin(), box.type.end());
  if (box.container)
    for (const Box& child : box.children) Serialize(child, out);
  else
    out.insert(out.end(), box.payload.begin(), box.payload.end());
  const std::uint64_t size = out.size() - start;
  if (size > 0xFFFFFFFFu) throw Mp4EditError("movie box too large");
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(size >> (8 * (3 - i)));
}

Mp4Editor::Box* Mp4Editor::Child(Box& parent, const char* type) {
  for (Box& child : parent.children)
    if (child.type == type) return &child;
  return nullptr;
}

void Mp4Editor::MoveUserDataFirst() {
  auto& boxes = moov_.children;
  const auto udta = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.type == "udta"; });
  const auto mvhd = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.type == "mvhd"; });
  if (udta == boxes.end() || mvhd == boxes.end()) throw Mp4EditError("no user data or movie header to move");
  Box moved = std::move(*udta);
  boxes.erase(udta);
  // The erase can shift mvhd, so it is looked up again; the order mvhd, trak, trak, udta becomes
  // mvhd, udta, trak, trak.
  const auto after = std::find_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.type == "mvhd"; }) + 1;
  boxes.insert(after, std::move(moved));
}

void Mp4Editor::SetSoundStart(std::int64_t startMs, std::int64_t primingTicks) {
  Box* mvhd = Child(moov_, "mvhd");
  if (!mvhd) throw Mp4EditError("no movie header");
  const std::int64_t movieScale = Timescale(mvhd->payload);
  int edited = 0;
  for (Box& trak : moov_.children) {
    if (trak.type != "trak") continue;
    Box* mdia = Child(trak, "mdia");
    Box* hdlr = mdia ? Child(*mdia, "hdlr") : nullptr;
    // The handler type sits at bytes 8..11, after 4 bytes of version and flags and 4 more bytes;
    // tracks with other handlers are left alone.
    if (!hdlr || hdlr->payload.size() < 12 || std::string(hdlr->payload.begin() + 8, hdlr->payload.begin() + 12) != "soun")
      continue;
    Box* edts = Child(trak, "edts");
    Box* elst = edts ? Child(*edts, "elst") : nullptr;
    if (!elst || elst->payload.size() < 8) throw Mp4EditError("sound track without an edit list");
    const std::vector<std::uint8_t>& old = elst->payload;
    const bool wide = old[0] == 1;
    // Version 1 entries hold a 64-bit duration and media time plus a 4-byte rate, 20 bytes in all;
    // version 0 entries use 32-bit fields, 12 bytes in all.
    const std::size_t entrySize = wide ? 20 : 12;
    const std::uint64_t count = Get(old.data() + 4, 4);
    if (old.size() < 8 + count * entrySize) throw Mp4EditError("short edit list");
    // Where the sound ends in the movie stays; only its start moves.
    std::int64_t end = 0;
    for (std::uint64_t i = 0; i < count; ++i) end += static_cast<std::int64_t>(Get(old.data() + 8 + i * entrySize, wide ? 8 : 4));
    // Converts to movie ticks: 1500 ms at a timescale of 600 gives 900.
    const std::int64_t start = startMs * movieScale / 1000;
    if (end <= start) throw Mp4EditError("the sound would end before it starts");

    std::vector<std::uint8_t> edits;
    Put(edits, wide ? 0x01000000u : 0, 4);
    Put(edits, start > 0 ? 2 : 1, 4);
    auto entry = [&](std::int64_t duration, std::int64_t mediaTime) {
      Put(edits, static_cast<std::uint64_t>(duration), wide ? 8 : 4);
      Put(edits, static_cast<std::uint64_t>(mediaTime), wide ? 8 : 4);
      Put(edits, 0x00010000, 4);  // rate 1.0
    };
    if (start > 0) entry(start, -1);
    // With end 10000 and start 1500, the list becomes (1500, -1), an empty edit, then (8500,
    // primingTicks); a start of 0 gives only the second entry.
    entry(end - start, primingTicks);
    elst->payload = std::move(edits);
    ++edited;
  }
  if (!edited) throw Mp4EditError("no sound track");
}

void Mp4Editor::Save() {
  std::vector<std::uint8_t> bytes;
  Serialize(moov_, bytes);
  {
    // Opening for both input and output keeps the file's contents, and the block closes the stream
    // before the resize.
    std::fstream out(path_, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(moovOffset_));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Mp4EditError("cannot write " + path_.string());
  }
  std::filesystem::resize_file(path_, moovOffset_ + bytes.size());
}
