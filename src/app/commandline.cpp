/*
 * Turns the process's arguments into a ParsedCommandLine: help or version text to print, a usage
 * error that ends with exit code 2, or player options to run with. Qt's parser accepts the syntax
 * first, then each option's value is checked in turn, and the first bad one ends parsing with its
 * own message. A positional argument is made absolute against the working folder, read as native
 * bytes, and checked with stat: a folder is taken as it is, and a file stands for the folder that
 * holds it.
 */
#include "commandline.h"

#include "nativepath.h"
#include "tavroversion.h"
#include "uilanguage.h"

#include <QCommandLineParser>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Kind { Missing, Folder, File };

// Through the name's own bytes: a folder whose name is not UTF-8 is a folder too.
Kind KindOf(const QString& path) {
  // Any stat failure, a missing path or one that cannot be reached alike, counts as Missing;
  // anything that is not a folder counts as File.
  struct stat st {};
  if (::stat(NativePath(path).constData(), &st) != 0) return Kind::Missing;
  return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::File;
}

QString CurrentFolder() {
  // When getcwd fails, for example on a path longer than the buffer, Qt's own current path is used
  // instead.
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? PathFromNative(QByteArrayView(buffer)) : QDir::currentPath();
}

const QString kProgram = QStringLiteral("tavro-player");

// The message names the program and points to --help, e.g. "tavro-player: one folder at most (try
// 'tavro-player --help')".
ParsedCommandLine UsageError(const QString& what) {
  ParsedCommandLine result;
  result.run = false;
  result.exitCode = 2;
  result.error = QStringLiteral("%1: %2 (try '%1 --help')\n").arg(kProgram, what);
  return result;
}

}  // namespace

QString CommandLineHelp() {
  return QStringLiteral(
             "Usage: %1 [OPTION]... [FOLDER]\n"
             "Play the recordings of a TAVRO Roadcask QX5 car recorder's memory card.\n"
             "\n"
             "With FOLDER, list the recordings in that folder (a card, a copy of a card, or\n"
             "any folder of recordings; a recording opens its own folder) instead of asking\n"
             "for the card's drive.\n"
             "\n"
             "      --play             play the first recording once the window is shown\n"
             "      --view=VIEW        with --play: show the front, rear or both cameras\n"
             "      --extended         with --play: switch to the enlarged full-screen view\n"
             "      --map=SIZE         with --play: show the recording's map small or large\n"
             "      --screenshot=FILE  save a picture of the window to FILE, then exit\n"
             "      --language=ID      show the texts in language ID and remember it:\n"
             "                           1033 English, 1041 Japanese, 1042 Korean, 1049 Russian\n"
             "  -h, --help             display this help and exit\n"
             "      --version          output version information and exit\n"
             "\n"
             "Without --language the player follows the system's language when it is one of\n"
             "these four, and shows Korean texts otherwise.\n")
      .arg(kProgram);
}

QString CommandLineVersion() {
  return QStringLiteral("%1 (TAVRO Roadcask QX5) %2\n").arg(kProgram, QStringLiteral(TAVRO_VERSION));
}

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // A single dash also starts a long option, so "-play" is the same as "--play".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption play(QStringLiteral("play"));
  const QCommandLineOption view(QStringLiteral("view"), QString(), QStringLiteral("VIEW"));
  const QCommandLineOption extended(QStringLiteral("extended"));
  const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("FILE"));
  const QCommandLineOption language(QStringLiteral("language"), QString(), QStringLiteral("ID"));
  const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("SIZE"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption version(QStringLiteral("version"));
  parser.addOptions({play, view, extended, screenshot, language, map, help, version});
  parser.addPositionalArgument(QStringLiteral("folder"), QString());

  // Qt's error text is lowercased and its points removed so it fits as the clause of the usage
  // line.
  if (!parser.parse(arguments)) return UsageError(parser.errorText().toLower().remove('.'));

  ParsedCommandLine result;
  // Help wins when both are given; no other option is checked or kept then.
  if (parser.isSet(help) || parser.isSet(version)) {
    result.run = false;
    result.output = parser.isSet(help) ? CommandLineHelp() : CommandLineVersion();
    return result;
  }

  PlayerOptions& options = result.options;
  options.play = parser.isSet(play);
  options.extended = parser.isSet(extended);
  options.screenshot = parser.value(screenshot);
  // The view and map values are checked here whether or not --play is given.
  if (parser.isSet(view)) {
    options.view = parser.value(view);
    if (options.view != QLatin1String("front") && options.view != QLatin1String("rear") &&
        options.view != QLatin1String("both"))
      return UsageError(QStringLiteral("invalid view '%1': front, rear or both").arg(options.view));
  }
  if (parser.isSet(map)) {
    options.map = parser.value(map);
    if (options.map != QLatin1String("small") && options.map != QLatin1String("large"))
      return UsageError(QStringLiteral("invalid map size '%1': small or large").arg(options.map));
  }
  if (parser.isSet(language)) {
    bool ok = false;
    // Text that is not a number fails toInt and gives the same error as an unknown language
    // number.
    options.language = parser.value(language).toInt(&ok);
    if (!ok || !IsUiLanguage(options.language))
      return UsageError(
          QStringLiteral("invalid language '%1': 1033, 1041, 1042 or 1049").arg(parser.value(language)));
  }

  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) return UsageError(QStringLiteral("one folder at most"));
  if (!positional.isEmpty()) {
    const QString given = positional.first();
    // A relative name is joined to the working folder before cleanPath removes "." and "..":
    // "cards/../x" run in "/home" becomes "/home/x".
    const QString absolute = QDir::cleanPath(QDir::isAbsolutePath(given) ? given : CurrentFolder() + '/' + given);
    switch (KindOf(absolute)) {
      case Kind::Folder: options.folder = absolute; break;
      // For a file the folder is everything before the last slash: "/clip.avi" leaves an empty
      // string.
      case Kind::File: options.folder = absolute.left(absolute.lastIndexOf('/')); break;
      case Kind::Missing: return UsageError(QStringLiteral("'%1': no such folder").arg(given));
    }
    // Only a file directly in the root leaves the folder empty, which is then the root itself.
    if (options.folder.isEmpty()) options.folder = QStringLiteral("/");
  }
  return result;
}
