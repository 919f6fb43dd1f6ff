/*
 * Works out a card's figures: the volume's total and free space from the drives list, the KiB of
 * each recording type by walking the Recordings folder with POSIX descriptor calls, and the
 * firmware version from the head of the recorder's configuration file. ReadCardFigures runs these
 * in that order and checks the stop token between steps, so a stopped read returns what it has
 * gathered, with the rest left at their zero defaults. The walk opens each folder relative to its
 * parent's descriptor and recurses, holding one open folder per level.
 */
#include "cardfigures.h"

#include "nativepath.h"
#include "recordingentry.h"
#include "regularfile.h"
#include "removabledrives.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The largest numbers a recorder's version is taken to have; see FirmwareVersionFromHeader.
constexpr qint32 kMaxMajor = 99;
constexpr qint32 kMaxMinor = 9999;

// Deeper trees are not walked: each level holds a descriptor open, and no card is this deep.
constexpr int kMaxDepth = 64;

// Adds the recordings below the open folder dirFd (which it closes) to totals.
void WalkFolder(int dirFd, int depth, const QStringList& codes, const std::stop_token& stop,
                std::vector<qint64>& totals) {
  // On success fdopendir takes over dirFd and closedir at the end closes it; on failure the
  // descriptor is still ours and is closed here. Either way, every call closes the descriptor it
  // was given.
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  while (!stop.stop_requested()) {
    const dirent* entry = ::readdir(dir);
    if (!entry) break;
    const char* raw = entry->d_name;
    // Skips "." and "..": counting them would walk this folder again or climb to its parent.
    if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0'))) continue;
    unsigned char type = entry->d_type;
    // Some file systems give no type in the entry. fstatat without following links fills it in,
    // and anything that is not a folder, link or regular file becomes DT_FIFO so the filter below
    // drops it. An entry gone since readdir is skipped.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(dirFd, raw, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
    }
    if (type == DT_DIR) {
      // The entry itself is a folder: a link to one is not entered, or a link back up the tree
      // would count forever.
      if (depth >= kMaxDepth) continue;
      // A failed open (no permission, or the entry became a link since it was listed) skips that
      // folder and the walk goes on.
      const int child = ::openat(dirFd, raw, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) WalkFolder(child, depth + 1, codes, stop, totals);
      continue;
    }
    if (type != DT_REG && type != DT_LNK) continue;  // FIFOs, devices and sockets hold no recording
    const QString name = PathFromNative(QByteArrayView(raw));
    if (!HasRecordingExtension(name)) continue;
    // The first matching code wins, so a name that matches two codes is counted once, under the
    // earlier one.
    qsizetype which = -1;
    for (qsizetype i = 0; i < codes.size() && which < 0; ++i)
      if (HasTypeCode(name, codes[i])) which = i;
    if (which < 0) continue;
    struct stat st {};
    // This stat follows links, so a link counts with its target's size, and only when the target
    // is a regular file; a dangling link is skipped.
    if (::fstatat(dirFd, raw, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
    // Each file is truncated on its own: two files of 1500 bytes add 1 + 1 = 2 KiB.
    totals[size_t(which)] += static_cast<qint64>(st.st_size) / 1024;
  }
  ::closedir(dir);
}

}  // namespace

std::vector<qint64> UsageWalk(const QString& folder, const QStringList& codes, std::stop_token stop) {
  // One zeroed total per code, so a folder that cannot be opened still gives the right count of
  // zeros for callers that index them.
  std::vector<qint64> totals(size_t(codes.size()), 0);
  const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) WalkFolder(fd, 0, codes, stop, totals);
  return totals;
}

qint64 UsageWalk(const QString& folder, const QString& code) {
  // A default stop_token can never be asked to stop, so this walk always runs to the end.
  return UsageWalk(folder, QStringList{code}, std::stop_token()).front();
}

CardFigures ReadCardFigures(const QString& root, const RemovableDrives& drives, std::stop_token stop) {
  CardFigures figures;
  if (const std::optional<VolumeSpace> space = drives.Space(root)) {
    // Shifting by 20 gives whole MiB and drops the rest: 1,610,612,735 bytes give 1535 MiB.
    figures.totalMiB = space->totalBytes >> 20;
    figures.freeMiB = space->availableBytes >> 20;
  }
  if (stop.stop_requested()) return figures;
  // root already ends with "/". Indexes 0, 1 and 2 below follow the order of the three codes.
  const std::vector<qint64> kib =
      UsageWalk(root + QStringLiteral("Recordings"),
                {QStringLiteral("NOR"), QStringLiteral("EVT"), QStringLiteral("MOT")}, stop);
  figures.normalKiB = kib[0];
  figures.eventKiB = kib[1];
  figures.motionKiB = kib[2];
  if (stop.stop_requested()) return figures;
  figures.firmware = FirmwareVersionText(root);
  return figures;
}

QString FirmwareVersionFromHeader(const QByteArray& header) {
  if (header.isEmpty()) return QString();
  unsigned char bytes[16];
  std::memset(bytes, 0, sizeof bytes);
  // At most 16 bytes are copied into a zeroed buffer, so a short header reads as zeros past its
  // end: with 10 bytes, the major comes from bytes 8 and 9 alone and the minor is 0.
  std::memcpy(bytes, header.constData(), std::min<size_t>(sizeof bytes, size_t(header.size())));
  const qint32 major = qFromLittleEndian<qint32>(bytes + 8);
  const qint32 minor = qFromLittleEndian<qint32>(bytes + 12);
  if (major < 0 || major > kMaxMajor || minor < 0 || minor > kMaxMinor) return QString();
  // Major 1 and minor 5 give "1.005"; minor 1234 gives "1.1234".
  return QString::asprintf("%d.%03d", major, minor);
}

QString FirmwareVersionText(const QString& cardRoot) {
  // Only 16 bytes are asked for, the most FirmwareVersionFromHeader reads.
  const std::optional<QByteArray> header = ReadRegularFileHead(cardRoot + QStringLiteral("Configs/qx5_sysenv.cfg"), 16);
  return header ? FirmwareVersionFromHeader(*header) : QString();
}

QString GigabyteText(double mebibytes) {
  // 5530 MiB / 1024 = 5.40039…, shown as "5.4 GB".
  const float gigabytes = static_cast<float>(mebibytes / 1024.0);
  return QString::asprintf("%.1f GB", static_cast<double>(gigabytes));
}
