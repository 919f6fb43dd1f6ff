// Edits an AVI file libavformat has finished writing, for what its muxer cannot write: a start
// time in a stream header, a codec tag no decoder knows, an absurd time base, and the file a
// recorder leaves when it loses power before closing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct AviEditError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class AviEditor {
 public:
  // Reads the chunk layout; throws AviEditError when the file is not an AVI of one or more
  // RIFF lists with a header and a movi list.
  explicit AviEditor(const std::filesystem::path& path);

  int StreamCount() const { return static_cast<int>(streams_.size()); }
  // The stream header's time base: a tick lasts scale/rate seconds.
  std::uint32_t Scale(int stream);
  std::uint32_t Rate(int stream);

  // dwStart: the stream's first chunk plays this many ticks after the file's start.
  void SetStart(int stream, std::uint32_t ticks);
  void SetTimeBase(int stream, std::uint32_t scale, std::uint32_t rate);
  // The stream header's handler and the bitmap header's compression (video streams).
  void SetCodecTag(int stream, const std::string& fourcc);
  // What a recorder that lost power leaves: the counts it fills in on closing (avih and OpenDML
  // total frames, every stream's length) are 0, the RIFF and movi sizes are the 0 it wrote as
  // placeholders, and neither idx1 nor the OpenDML super indexes were written. The last edit:
  // the file is closed afterwards.
  void LeaveUnfinished();

 private:
  struct StreamChunks {
    std::uint64_t strh = 0;  // offsets of chunk data
    std::uint64_t strf = 0;
    std::uint32_t strfSize = 0;
    std::vector<std::uint64_t> indexChunks;  // offsets of 'indx' chunk headers
  };

  std::uint32_t Read32(std::uint64_t offset);
  void Write32(std::uint64_t offset, std::uint32_t value);
  void WriteTag(std::uint64_t offset, const char tag[4]);
  const StreamChunks& Stream(int stream) const;
  void ReadHeaderList(std::uint64_t begin, std::uint64_t end);

  std::filesystem::path path_;
  std::fstream file_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t avih_ = 0;
  std::optional<std::uint64_t> dmlh_;
  std::uint64_t moviSizeField_ = 0;
  std::uint64_t moviEnd_ = 0;
  std::optional<std::uint64_t> idx1_;  // offset of the chunk header
  std::uint64_t idx1End_ = 0;
  std::vector<StreamChunks> streams_;
};
