// Edits the movie box of an MP4 file libavformat has finished writing, for what its muxer
// cannot write: a cover picture's metadata ahead of the tracks, and a sound track that starts
// late and still skips its encoder's priming.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct Mp4EditError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Mp4Editor {
 public:
  // Reads the movie box, which must be the file's last top-level box (as libavformat writes it
  // without fast start), so that it may grow; throws Mp4EditError otherwise.
  explicit Mp4Editor(const std::filesystem::path& path);

  // Puts the user data box (where the cover picture is) right after the movie header, before
  // the tracks: a reader then meets the picture first.
  void MoveUserDataFirst();
  // Every sound track's edit list becomes: nothing until startMs of the movie, then its media
  // from primingTicks on (the encoder's priming skipped; in the track's media time scale, which
  // libavformat makes the sample rate), ending where it ended before. Throws when the file has
  // no sound track.
  void SetSoundStart(std::int64_t startMs, std::int64_t primingTicks);
  // Writes the movie box back.
  void Save();

 private:
  struct Box {
    std::string type;
    std::vector<std::uint8_t> payload;  // leaves only
    std::vector<Box> children;          // containers only
    bool container = false;
  };
  static std::vector<Box> Parse(const std::uint8_t* data, std::size_t size);
  static void Serialize(const Box& box, std::vector<std::uint8_t>& out);
  static Box* Child(Box& parent, const char* type);

  std::filesystem::path path_;
  std::uint64_t moovOffset_ = 0;
  Box moov_;
};
