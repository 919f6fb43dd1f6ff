#include "filesource.h"

#include "regularfile.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {
// Enough of the file for the container probes to decide; AVI and MP4 tell in their first bytes.
constexpr int64_t kProbeBytes = 64 * 1024;
constexpr int64_t kFirstProbeBytes = 2048;
// Below this libavformat's answer is a guess (mp3 frame sync found in random data, for example).
constexpr int kMinProbeScore = AVPROBE_SCORE_MAX / 4 + 1;
}  // namespace

const AVInputFormat* DemuxerNamed(const QByteArray& name) {
  void* at = nullptr;
  while (const AVInputFormat* f = av_demuxer_iterate(&at))
    if (name == f->name) return f;
  return nullptr;
}

FileSource::FileSource() : output_(AddPin(QStringLiteral("Output"), PinDirection::Output)) {}

int32_t FileSource::Load(const QString& path) {
  std::lock_guard lock(mutex_);
  if (file_.isOpen()) return hr::WrongState;
  file_.setFileName(path);
  if (!OpenRegularFile(file_, path)) return hr::FileNotFound;
  std::vector<uint8_t> head(kProbeBytes, 0);
  const int64_t got = std::max<int64_t>(file_.read(reinterpret_cast<char*>(head.data()), kProbeBytes), 0);
  // Every container probe runs over the whole buffer it is given, which costs about a
  // millisecond at 64 KiB; a recording is told by its first bytes, so the buffer grows only
  // while the answer is still a guess, as libavformat's own probing does.
  const AVInputFormat* format = nullptr;
  int score = 0;
  std::vector<uint8_t> probed;
  for (int64_t size = std::min(kFirstProbeBytes, got); size > 0; size = std::min(size * 2, got)) {
    probed.assign(head.begin(), head.begin() + size);
    probed.resize(size + AVPROBE_PADDING_SIZE, 0);  // the probes may read this far, and expect zeros
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = probed.data();
    probe.buf_size = static_cast<int>(size);
    format = av_probe_input_format3(&probe, 1, &score);
    if ((format && score >= kMinProbeScore) || size == got) break;
  }
  if (!format || score < kMinProbeScore) {
    file_.close();
    return hr::InvalidFileFormat;
  }
  MediaType type;
  type.major = mediatype::kStream;
  type.subtype = format->name;
  output_.SetMediaTypes({type});
  return hr::Ok;
}

QString FileSource::CurFile() const {
  std::lock_guard lock(mutex_);
  return file_.isOpen() ? file_.fileName() : QString();
}

int64_t FileSource::SyncRead(int64_t position, uint8_t* buffer, int64_t size) {
  std::lock_guard lock(mutex_);
  if (!file_.isOpen() || !file_.seek(position)) return -1;
  return file_.read(reinterpret_cast<char*>(buffer), size);
}

int64_t FileSource::Length() const {
  std::lock_guard lock(mutex_);
  return file_.isOpen() ? file_.size() : -1;
}
