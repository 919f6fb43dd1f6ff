// The player's command line: what each option gives, and the usage errors.
#include "commandline.h"
#include "nativepath.h"
#include "tavroversion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Each case runs its arguments through ParseCommandLine and expects the program to run with
// exactly the seven option fields compared below.
TEST(CommandLine, OptionsAndTheFolder) {
  QTemporaryDir dir;
  QFile recording(dir.filePath("20261211_090000_NOR_2R.AVI"));
  ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
  recording.close();
  // The expected folder is the directory's absolute path, and the case that names the recording
  // file expects this same folder.
  const QString folder = QDir(dir.path()).absolutePath();

  // Expected fields are given positionally in the order the checks read them: folder, play, view,
  // extended, screenshot, language, map.
  const struct {
    QStringList args;
    PlayerOptions expected;
  } cases[] = {
      {{}, {}},
      {{folder}, {folder, false, {}, false, {}, 0, {}}},
      {{recording.fileName()}, {folder, false, {}, false, {}, 0, {}}},  // a recording opens its folder
      {{"--play", "--view", "both", "--extended", folder}, {folder, true, "both", true, {}, 0, {}}},
      {{"--view=rear", "--screenshot=/tmp/x.png"}, {{}, false, "rear", false, "/tmp/x.png", 0, {}}},
      {{"--screenshot", "/tmp/y.png", "--language", "1049"}, {{}, false, {}, false, "/tmp/y.png", 1049, {}}},
      {{"--play", "--map=large"}, {{}, true, {}, false, {}, 0, "large"}},
      {{"--play", "--map", "small"}, {{}, true, {}, false, {}, 0, "small"}},
  };
  for (const auto& c : cases) {
    // The parser gets an argv-like list, so the program name goes first and the options start at
    // the second entry.
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{"tavro-player"} + c.args);
    const std::string what = c.args.join(' ').toStdString();
    // An assert here ends the whole test at the first case that would not run, since its option
    // fields would mean nothing.
    ASSERT_TRUE(parsed.run) << what;
    EXPECT_EQ(parsed.options.folder, c.expected.folder) << what;
    EXPECT_EQ(parsed.options.play, c.expected.play) << what;
    EXPECT_EQ(parsed.options.view, c.expected.view) << what;
    EXPECT_EQ(parsed.options.extended, c.expected.extended) << what;
    EXPECT_EQ(parsed.options.screenshot, c.expected.screenshot) << what;
    EXPECT_EQ(parsed.options.language, c.expected.language) << what;
    EXPECT_EQ(parsed.options.map, c.expected.map) << what;
  }
}

// Every case must stop before running: help and version exit with 0 and text on standard output,
// usage errors exit with 2 and text on standard error.
TEST(CommandLine, HelpVersionAndUsageErrors) {
  const struct {
    QStringList args;
    int exitCode;
    const char* outputHas;  // on standard output, or null for none
    const char* errorHas;   // on standard error, or null for none
  } cases[] = {
      {{"--help"}, 0, "Usage: tavro-player [OPTION]... [FOLDER]", nullptr},
      {{"-h"}, 0, "--screenshot=FILE", nullptr},
      {{"--version"}, 0, "tavro-player (TAVRO Roadcask QX5) " TAVRO_VERSION, nullptr},
      {{"--frobnicate"}, 2, nullptr, "tavro-player: unknown option 'frobnicate'"},
      {{"--view", "sideways"}, 2, nullptr, "invalid view 'sideways'"},
      {{"--language", "2052"}, 2, nullptr, "invalid language '2052'"},
      {{"--map=huge"}, 2, nullptr, "invalid map size 'huge'"},
      {{"--screenshot"}, 2, nullptr, "missing value after '--screenshot'"},
      {{"/no/such/folder/anywhere"}, 2, nullptr, "no such folder"},
      {{"/tmp", "/usr"}, 2, nullptr, "one folder at most"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{"tavro-player"} + c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_FALSE(parsed.run) << what;
    EXPECT_EQ(parsed.exitCode, c.exitCode) << what;
    // A case with no expected output text still demands that standard output stays empty.
    if (c.outputHas) EXPECT_TRUE(parsed.output.contains(c.outputHas)) << what << ": " << parsed.output.toStdString();
    else EXPECT_TRUE(parsed.output.isEmpty()) << what;
    // The error text must contain the expected fragment and end in exactly one newline.
    if (c.errorHas) {
      EXPECT_TRUE(parsed.error.contains(c.errorHas)) << what << ": " << parsed.error.toStdString();
      // One line, as a usage error of a command-line program is.
      EXPECT_EQ(parsed.error.count('\n'), 1) << what;
    } else {
      EXPECT_TRUE(parsed.error.isEmpty()) << what;
    }
  }
}

TEST(CommandLine, AFolderWhoseNameIsNotUtf8KeepsItsBytes) {
  QTemporaryDir dir;
  // The temporary path is turned into native bytes before the two non-UTF-8 bytes are appended, so
  // the whole name is raw bytes.
  const QByteArray folder = QFile::encodeName(QDir(dir.path()).absolutePath()) + "/card-\xff\xfe";
  // mkdir takes the raw bytes, so the folder exists on disk under exactly that name.
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const ParsedCommandLine parsed = ParseCommandLine({"tavro-player", PathFromNative(folder)});
  ASSERT_TRUE(parsed.run) << parsed.error.toStdString();
  // Mapping the parsed folder back to native form must give back the very bytes that were created.
  EXPECT_EQ(NativePath(parsed.options.folder), folder);
}
