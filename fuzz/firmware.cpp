// Fuzz target: the recorder's configuration file, read from a card as the information dialog reads
// it, and its version.
#include "cardfigures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// What "%d.%03d" makes of a plausible version: one or two digits, a point, three or four digits.
bool IsVersionText(const QString& text) {
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point < 1 || point > 2) return false;
  const qsizetype decimals = text.size() - point - 1;
  if (decimals < 3 || decimals > 4) return false;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (i != point && !text[i].isDigit()) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString text = FirmwareVersionFromHeader(bytes);
  // Whatever the bytes, the text is a version as the recorder writes it or nothing.
  if (!text.isEmpty() && !IsVersionText(text)) __builtin_trap();

  // The same bytes as a card's file: the reader takes the head and nothing else.
  static QTemporaryDir card;
  static const bool made = card.isValid() && QDir(card.path()).mkpath(QStringLiteral("Configs"));
  if (!made) __builtin_trap();
  const QString root = card.path() + QLatin1Char('/');
  if (std::FILE* file = std::fopen(QFile::encodeName(root + QStringLiteral("Configs/qx5_sysenv.cfg")).constData(), "wb")) {
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) __builtin_trap();
  } else {
    __builtin_trap();
  }
  if (FirmwareVersionText(root) != text) __builtin_trap();
  return 0;
}
