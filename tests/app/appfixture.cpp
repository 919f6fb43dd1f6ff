/*
 * Test fixture that builds a full player window over its own registry folder and fake removable
 * drives. Its dialog hooks answer from preset fields and record messages and notices. Helpers add
 * cards, script the drive dialog, and run a command until the list or an open reports back.
 */
#include "appfixture.h"

#include "components.h"
#include "platformservices.h"
#include "recordinglists.h"
#include "recordingsession.h"
#include "registry.h"
#include "stringtable.h"
#include "testenvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

bool FakeDrives::IsRemovable(const QString& root) const {
  for (const RemovableVolume& v : volumes)
    if (v.root == root) return true;
  return false;
}

// Registry reads and writes go to registryDir's path.
MainWindowFixture::MainWindowFixture(AudioOutput::Presence audio) {
  services = new PlatformServices(std::make_unique<RegistryStore>(registryDir.path()),
                                  std::make_unique<StringTable>(), new AudioOutput(audio), nullptr);
  RegisterPlaybackComponents(services->Components());
  drives = new FakeDrives();
  services->SetDrives(drives);
  window = std::make_unique<CTavroPlayerDlg>(*services);
  CTavroPlayerDlg::Dialogs& d = window->DialogHooks();
  // Every message is recorded and answered with messageAnswer, so a test sets that answer before
  // the command that asks.
  d.message = [this](const QString& text, bool) {
    messages << text;
    return messageAnswer;
  };
  d.chooseFolder = [this](const QString&, const QString&, const QString&) { return folderAnswer; };
  // The drive and date dialogs return no choice unless a test replaces them, as AnswerDriveWith
  // does.
  d.selectDrive = []() -> std::optional<QString> { return std::nullopt; };
  d.selectDate = []() -> std::optional<qint64> { return std::nullopt; };
  d.chooseCaptureFile = [this](const QString&, const QString&) { return captureAnswer; };
  d.confirmReplace = [](const QString&) { return true; };
  d.notice = [this](const QString& text) { notices << text; };
}

// The window goes first, since it was built over services.
MainWindowFixture::~MainWindowFixture() {
  window.reset();
  delete services;
}

QString MainWindowFixture::AddCard(const QString& folder, const QString& label) {
  QString root = QDir(folder).absolutePath();
  // Roots are stored with a trailing slash, and IsRemovable compares them exactly, so callers use
  // the returned form.
  if (!root.endsWith('/')) root += '/';
  drives->volumes.append({root, label});
  return root;
}

void MainWindowFixture::AnswerDriveWith(const QString& root) {
  window->DialogHooks().selectDrive = [root]() -> std::optional<QString> { return root; };
}

bool MainWindowFixture::Listed(const std::function<void()>& command) {
  // The spy is attached before the command, so a signal emitted during the command itself is not
  // missed.
  QSignalSpy replaced(&window->Lists(), &RecordingLists::rowsReplaced);
  command();
  // A bound for failures only: the wait ends when the rows are in.
  return QTest::qWaitFor([&] { return !replaced.isEmpty(); }, 60000);
}

bool MainWindowFixture::Opened(const std::function<void()>& command) {
  QSignalSpy opened(&window->Session(), &RecordingSession::recordingOpened);
  QSignalSpy failed(&window->Session(), &RecordingSession::openFailed);
  command();
  // A bound for failures only; what follows the open runs in the same step as the signal.
  return QTest::qWaitFor([&] { return !opened.isEmpty() || !failed.isEmpty(); }, 60000) && !opened.isEmpty();
}

QString SampleCard() {
  const QString dir = testenv::SampleCardDirectory();
  // Empty when the sample folder has no Recordings subfolder, which lets tests skip.
  return QDir(dir + "/Recordings").exists() ? dir : QString();
}
