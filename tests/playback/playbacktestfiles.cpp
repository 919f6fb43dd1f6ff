/*
 * Writes the recordings the tests play: a fixed table of named variants, each built from one set
 * of base settings. A variant is written on its first request into a temporary folder that lasts
 * for the whole process, and later requests reuse the file. PathFor keeps each name tied to the
 * settings it was first written with and aborts on any other. The file also finds the sample card
 * and writes other files into the same folder.
 */
#include "playbacktestfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <mutex>

namespace playbacktest {
namespace {

// Each entry gives the name, whether the file is MP4, the camera count and whether audio is
// recorded.
const Recording kRecordings[] = {
    {"two.avi", false, 2, true}, {"one.avi", false, 1, true}, {"two.mp4", true, 2, true},
    {"one.mp4", true, 1, true},  {"mute.avi", false, 2, false},
};

QTemporaryDir& Folder() {
  // Static, so the folder lasts until the process exits, and QTemporaryDir removes it with its
  // files then.
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

RecordingSettings BaseSettings() {
  RecordingSettings s;
  s.container = Container::Avi;
  s.cameras = 2;
  s.durationMs = kDurationMs;
  s.video.width = kWidth;
  s.video.height = kHeight;
  s.video.fps = kFps;
  s.audio.enabled = true;
  s.telemetry = true;
  s.samples = {{0, "M,0,0,1000"}, {500, "GPRMC,000000.00,A"}, {1700, "M,1,2,3"}};
  return s;
}

QString PathFor(const QString& name, const RecordingSettings& settings) {
  // Tests of one program may ask from several threads; each name is written once.
  static std::mutex mutex;
  static std::map<QString, RecordingSettings> written;
  const std::lock_guard lock(mutex);
  const QString path = Folder().filePath(name);
  if (const auto it = written.find(name); it != written.end()) {
    // Two requests for one name with different settings would share one file, so this aborts
    // rather than returning the wrong recording.
    if (!(it->second == settings)) qFatal("test recording %s asked for with other settings", qPrintable(name));
    // A test that removed it gets it again.
    if (QFile::exists(path)) return path;
  }
  // Reached on a first request, or when the earlier file has been removed since.
  const WriteResult w = WriteRecording(path.toStdString(), settings);
  if (!w) qFatal("cannot write %s: %s", qPrintable(name), w.error.c_str());
  written.insert_or_assign(name, settings);
  return path;
}

QString Path(const QString& name) {
  for (const Recording& r : kRecordings) {
    if (name != QLatin1String(r.name)) continue;
    RecordingSettings s = BaseSettings();
    s.container = r.mp4 ? Container::Mp4 : Container::Avi;
    s.cameras = r.cameras;
    s.audio.enabled = r.audio;
    return PathFor(name, s);
  }
  // qFatal does not return, so an unknown name never yields a path.
  qFatal("unknown test recording %s", qPrintable(name));
}

QString SampleCard() {
  QString card = qEnvironmentVariable("TAVRO_SAMPLE_CARD");
  if (card.isEmpty()) card = QStringLiteral(TAVRO_DEFAULT_SAMPLE_CARD);
  // Empty unless the folder has a Recordings entry, which is what the sample card test skips on.
  return QDir(card).exists("Recordings") ? card : QString();
}

QString WriteFile(const QString& name, const QByteArray& bytes) {
  const QString path = Folder().filePath(name);
  QFile f(path);
  // A short write aborts too, so a returned path always holds all the bytes.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
  return path;
}

}  // namespace playbacktest
