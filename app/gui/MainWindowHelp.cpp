// The main window's menu "?": the manual, the online manual, the update check with its two
// channels and the download progress, and the About window.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/gui/AboutDialog.h"
#include "app/gui/MainWindow.h"
#include "app/core/startup/AppContext.h"
#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/Guard.h"
#include "platform/Repaint.h"
#include "platform/ResponsiveWait.h"
#include "platform/ScopeExit.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace {

// Joined straight onto the program folder in openManual with no separator added, so the manual is
// looked for only in that folder.
const char* const ManualFileName = "Handbuch.pdf";

}  // namespace

// Falls back to the temporary folder when the system names no download folder or that folder does
// not exist. The result always ends in '/', which is added only when missing: "/home/u/Downloads"
// becomes "/home/u/Downloads/", and a path already ending in '/' stays as it is.
std::string MainWindow::updateDownloadFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  std::string f = folder.toStdString();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

void MainWindow::createHelp() {
  connect(manualAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { openManual(); }));
  connect(onlineManualAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { openOnlineManual(); }));
  connect(checkUpdateAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { checkForUpdate(); }));
  // "Check for updates on start" toggles its own check mark; it is stored with the window's
  // settings.
  connect(aboutAction_, &QAction::triggered, this, zel::guardedSlot(this, [this] { showAbout(); }));

  // The two channels and their events.
  setupChannel_ = std::make_unique<WebUpdate>();
  // The two channels share the progress, wait and up-to-date handlers. They differ in the question
  // asked and in the report given. The setup channel fetches a new program version, and the update
  // channel an update. Each onUpdateAvailable returns the user's answer, and only Yes goes on to
  // download.
  updateChannel_ = std::make_unique<WebUpdate>();
  WebUpdate& s = *setupChannel_;
  s.onUpdateAvailable = [this](const std::string& c, const std::string& n) { return askToGetNewVersion(c, n); };
  s.onBeforeDownload = [this] { showDownloadProgress(); };
  s.onDownload = [this](std::uint64_t t, std::uint64_t r) { advanceDownloadProgress(t, r); };
  s.onAfterDownload = [this](bool) { reportNewVersionDownloaded(); };
  s.onDownloadError = [this](const std::string& reason) { reportNewVersionDownloadError(reason); };
  s.onNoUpdateFound = [this] { reportUpToDate(); };
  WebUpdate& u = *updateChannel_;
  u.onUpdateAvailable = [this](const std::string& c, const std::string& n) { return askToUpdate(c, n); };
  // The update channel shows the progress too.
  u.onBeforeDownload = [this] { showDownloadProgress(); };
  u.onDownload = [this](std::uint64_t t, std::uint64_t r) { advanceDownloadProgress(t, r); };
  u.onAfterDownload = [this](bool) { reportUpdateDownloaded(); };
  u.onDownloadError = [this](const std::string& reason) { reportUpdateDownloadError(reason); };
  u.onNoUpdateFound = [this] { reportUpToDate(); };
  // While either channel waits on the server, pending paints are processed so the window keeps
  // repainting.
  for (WebUpdate* c : {&s, &u}) c->onWait = [] { zel::processPendingPaint(); };

  // The progress dialog: a picture, the text, the bar and the cancel button.
  downloadDialog_ = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  // The object names are the lookup keys: retranslateHelp finds the text label by its name,
  // because no member holds it.
  downloadDialog_->setObjectName("JvProgressDialogUpdate");
  // Application-modal, so during a download the rest of the program takes no input and only this
  // dialog's cancel can act.
  downloadDialog_->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QHBoxLayout(downloadDialog_);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(14);
  auto* picture = new QLabel(downloadDialog_);
  picture->setObjectName("JvProgressDialogUpdate_Picture");
  picture->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(40, 40));
  picture->setAlignment(Qt::AlignTop);
  layout->addWidget(picture);
  auto* column = new QVBoxLayout;
  auto* text = new QLabel(downloadDialog_);
  text->setObjectName("JvProgressDialogUpdate_Text");
  column->addWidget(text);
  downloadProgress_ = new QProgressBar(downloadDialog_);
  downloadProgress_->setObjectName("JvProgressDialogUpdate_Bar");
  downloadProgress_->setMinimumWidth(320);
  text->setBuddy(downloadProgress_);
  column->addWidget(downloadProgress_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  downloadCancelButton_ = new QPushButton(downloadDialog_);
  downloadCancelButton_->setObjectName("JvProgressDialogUpdate_Cancel");
  buttons->addWidget(downloadCancelButton_);
  column->addLayout(buttons);
  layout->addLayout(column, 1);
  // The dialog takes the user's input while the download is waited for: its cancel stops it.
  zel::answerDuringWait(downloadDialog_);
  // The cancel button and Escape (rejected) both end in cancelDownload. Neither of them hides the
  // dialog; the report handlers hide it when the channel finishes.
  connect(downloadCancelButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { cancelDownload(); }));
  // Escape cancels the download too; the dialog is hidden when the download ends.
  connect(downloadDialog_, &QDialog::rejected, this, zel::guardedSlot(this, [this] { cancelDownload(); }));
}

// Needs createHelp to have run first, since it uses the dialog, its text label and the cancel
// button that createHelp builds.
void MainWindow::retranslateHelp() {
  downloadDialog_->setWindowTitle(translated("Update"));
  downloadDialog_->findChild<QLabel*>("JvProgressDialogUpdate_Text")
      ->setText(translated("Update is downloading, please wait ..."));
  downloadCancelButton_->setText(translated("Cancel"));
}

void MainWindow::openManual() {
  const std::string file = context_.folders.program + ManualFileName;
  if (zel::fileExists(file))
    zel::ui().shellOpen(zel::toQString(file));
  else
    zel::ui().message(this, zel::MsgType::Information, translated("Manual not found in the application folder!"));
}

void MainWindow::openOnlineManual() {
  const QString address = zel::toQString(installationSetting("ManualOnline"));
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    zel::ui().message(this, zel::MsgType::Information, translated("No address of the online manual is set."));
    return;
  }
  zel::ui().shellOpen(address);
}

void MainWindow::prepareUpdateChannel(WebUpdate& channel, bool setup) {
  // The installation settings are read again on every preparation, so changed access data applies
  // to the next check. Only pageUrl depends on which channel is prepared.
  const InstallationSettings settings = loadInstallationSettings();
  channel.pageUrl = setup ? settings.setupPage : settings.updatePage;
  channel.userName = settings.userName;
  channel.password = settings.password;
  channel.publicKey = settings.publicKey;
  channel.downloadFolder = updateDownloadFolder();
  channel.productVersion = fileVersion().toStdString();
}

void MainWindow::checkForUpdate() {
  manualUpdateCheck_ = true;
  // Resets the flag on every return, the early one included, so that a later automatic check stays
  // silent when it finds no update.
  const zel::ScopeExit manualEnds([this] { manualUpdateCheck_ = false; });
  prepareUpdateChannel(*setupChannel_, true);
  // An installation without an update address cannot check; that is no failed download.
  if (zel::trimmed(setupChannel_->pageUrl).empty()) {
    zel::ui().message(this, zel::MsgType::Information,
                      translated("This installation has no update address, so it cannot look for a new program "
                                 "version."));
    return;
  }
  // A run of its own: the close of the program may cancel it.
  const zel::CancellableRun run;
  setupChannel_->check();
}

void MainWindow::showAbout() {
  AboutDialog about(this);
  about.exec();
}

bool MainWindow::askToGetNewVersion(const std::string& current, const std::string& newer) {
  // Clears a cancel left from an earlier download, so the coming report does not say "canceled".
  downloadCanceled_ = false;
  return zel::ui().message(
             this, zel::MsgType::Warning,
             translated("You are using version %1, however version  %2 is available.\nDo you want to get the "
                        "new program version now?")
                 .arg(zel::toQString(current), zel::toQString(newer)),
             zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
}

bool MainWindow::askToUpdate(const std::string& current, const std::string& newer) {
  downloadCanceled_ = false;
  return zel::ui().message(
             this, zel::MsgType::Warning,
             translated("You are using version %1, however version  %2 is available.\nDo you want to update now?")
                 .arg(zel::toQString(current), zel::toQString(newer)),
             zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
}

void MainWindow::showDownloadProgress() {
  downloadCanceled_ = false;
  // A range of 0 to 0 shows a busy bar until advanceDownloadProgress learns the total size.
  downloadProgress_->setRange(0, 0);
  downloadDialog_->adjustSize();
  // Centres the dialog on the screen of the main window. Without a screen, the dialog keeps its
  // last position.
  if (QScreen* s = screen()) downloadDialog_->move(s->availableGeometry().center() - downloadDialog_->rect().center());
  downloadDialog_->show();
  // Lets the dialog paint before the download takes over the thread.
  QCoreApplication::processEvents();
}

void MainWindow::advanceDownloadProgress(std::uint64_t total, std::uint64_t received) {
  // A total of 0 means the size is unknown, so the bar stays busy.
  if (total > 0) {
    // The bar counts kilobytes, so that large files stay within its range.
    downloadProgress_->setRange(0, static_cast<int>(std::min<std::uint64_t>(total / 1024 + 1, 1u << 30)));
    // Received is clamped to the total so the value never passes the maximum.
    downloadProgress_->setValue(static_cast<int>(std::min(received, total) / 1024));
  }
  // The dialog is modal: only its cancel button takes input meanwhile.
  QCoreApplication::processEvents();
}

void MainWindow::cancelDownload() {
  // Aborts both channels without checking which one is downloading. The flag is what the report
  // handlers read afterwards.
  downloadCanceled_ = true;
  setupChannel_->abort();
  updateChannel_->abort();
}

// Called after the download ends. The cancel flag, not the callback's bool argument, decides
// between the "canceled" message and the success message.
void MainWindow::reportNewVersionDownloaded() {
  downloadDialog_->hide();
  if (downloadCanceled_)
    zel::ui().message(this, zel::MsgType::Information, translated("Download canceled!"));
  else
    zel::ui().message(this, zel::MsgType::Information,
                      translated("New program version downloaded:\n%1\n\nIt is opened now. Please close Zelvora before "
                                 "you install it, and start it again when ready.")
                          .arg(zel::toQString(setupChannel_->downloadedFile())));
}

void MainWindow::reportUpdateDownloaded() {
  downloadDialog_->hide();
  if (downloadCanceled_)
    zel::ui().message(this, zel::MsgType::Information, translated("Download canceled!"));
  else
    zel::ui().message(
        this, zel::MsgType::Information,
        translated("Update downloaded:\n%1\n\nIt is opened now. Please close Zelvora before you install it, "
                   "and start it again when ready.")
            .arg(zel::toQString(updateChannel_->downloadedFile())));
}

void MainWindow::reportNewVersionDownloadError(const std::string& reason) {
  downloadDialog_->hide();
  zel::ui().message(this, zel::MsgType::Error,
                    translated("New program version can not be downloaded!") + "\n\n" + zel::toQString(reason));
}

void MainWindow::reportUpdateDownloadError(const std::string& reason) {
  downloadDialog_->hide();
  zel::ui().message(this, zel::MsgType::Error,
                    translated("Update can not be downloaded!") + "\n\n" + zel::toQString(reason));
}

void MainWindow::reportUpToDate() {
  // Only a check started from the menu reports "up to date"; the automatic check on start stays
  // silent.
  if (manualUpdateCheck_) zel::ui().message(this, zel::MsgType::Information, translated("The program is up to date!"));
}
