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
#include "app/core/data/Globals.h"
#include "platform/Guard.h"
#include "platform/Repaint.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"

namespace {

const char* const kManual = "Handbuch.pdf";

// Runs the rest of a scope with a flag set.
struct FlagScope {
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

}  // namespace

std::string TF_Main::Update_Download_Folder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::tempPath();
  std::string f = folder.toStdString();
  if (f.empty() || f.back() != '/') f += '/';
  return f;
}

void TF_Main::createHelp() {
  connect(ElMainMenu_MI_Help_MI_Manual, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Help_MI_ManualClick(); }));
  connect(ElMainMenu_MI_Help_MI_Manual_online, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Help_MI_Manual_onlineClick(); }));
  connect(ElMainMenu_MI_Help_MI_Check_Update, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Help_MI_Check_UpdateClick(); }));
  connect(ElMainMenu_MI_Help_MI_Check_Update_On_Start, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Help_MI_Check_Update_On_StartClick(); }));
  connect(ElMainMenu_MI_Help_MI_About, &QAction::triggered, this,
          zel::guardedSlot(this, [this] { ElMainMenu_MI_Help_MI_AboutClick(); }));

  // The two channels and their events.
  mxWebUpdateSetup = std::make_unique<TWebUpdate>();
  mxWebUpdateUpdate = std::make_unique<TWebUpdate>();
  TWebUpdate& s = *mxWebUpdateSetup;
  s.onUpdateAvailable = [this](const std::string& c, const std::string& n) { return mxWebUpdateSetupUpdateAvailable(c, n); };
  s.onBeforeDownload = [this] { mxWebUpdateSetupBeforeDownload(); };
  s.onDownload = [this](std::uint64_t t, std::uint64_t r) { mxWebUpdateSetupDownload(t, r); };
  s.onAfterDownload = [this](bool) { mxWebUpdateSetupAfterDownload(); };
  s.onDownloadError = [this](const std::string& reason) { mxWebUpdateSetupDownloadError(reason); };
  s.onNoUpdateFound = [this] { mxWebUpdateSetupNoUpdateFound(); };
  TWebUpdate& u = *mxWebUpdateUpdate;
  u.onUpdateAvailable = [this](const std::string& c, const std::string& n) { return mxWebUpdateUpdateUpdateAvailable(c, n); };
  // The update channel shows the progress too.
  u.onBeforeDownload = [this] { mxWebUpdateSetupBeforeDownload(); };
  u.onDownload = [this](std::uint64_t t, std::uint64_t r) { mxWebUpdateSetupDownload(t, r); };
  u.onAfterDownload = [this](bool) { mxWebUpdateUpdateAfterDownload(); };
  u.onDownloadError = [this](const std::string& reason) { mxWebUpdateUpdateDownloadError(reason); };
  u.onNoUpdateFound = [this] { mxWebUpdateSetupNoUpdateFound(); };
  for (TWebUpdate* c : {&s, &u}) c->onWait = [] { zel::processPendingPaint(); };

  // The progress dialog: a picture, the text, the bar and the cancel button.
  JvProgressDialogUpdate = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  JvProgressDialogUpdate->setObjectName("JvProgressDialogUpdate");
  JvProgressDialogUpdate->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QHBoxLayout(JvProgressDialogUpdate);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(14);
  auto* picture = new QLabel(JvProgressDialogUpdate);
  picture->setObjectName("JvProgressDialogUpdate_Picture");
  picture->setPixmap(style()->standardIcon(QStyle::SP_ArrowDown).pixmap(40, 40));
  picture->setAlignment(Qt::AlignTop);
  layout->addWidget(picture);
  auto* column = new QVBoxLayout;
  auto* text = new QLabel(JvProgressDialogUpdate);
  text->setObjectName("JvProgressDialogUpdate_Text");
  column->addWidget(text);
  JvProgressDialogUpdate_Bar = new QProgressBar(JvProgressDialogUpdate);
  JvProgressDialogUpdate_Bar->setObjectName("JvProgressDialogUpdate_Bar");
  JvProgressDialogUpdate_Bar->setMinimumWidth(320);
  text->setBuddy(JvProgressDialogUpdate_Bar);
  column->addWidget(JvProgressDialogUpdate_Bar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  JvProgressDialogUpdate_Cancel = new QPushButton(JvProgressDialogUpdate);
  JvProgressDialogUpdate_Cancel->setObjectName("JvProgressDialogUpdate_Cancel");
  buttons->addWidget(JvProgressDialogUpdate_Cancel);
  column->addLayout(buttons);
  layout->addLayout(column, 1);
  connect(JvProgressDialogUpdate_Cancel, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { JvProgressDialogUpdateCancel(); }));
  // Escape cancels the download too; the dialog is hidden when the download ends.
  connect(JvProgressDialogUpdate, &QDialog::rejected, this,
          zel::guardedSlot(this, [this] { JvProgressDialogUpdateCancel(); }));
}

void TF_Main::retranslateHelp() {
  JvProgressDialogUpdate->setWindowTitle(tr("Update"));
  JvProgressDialogUpdate->findChild<QLabel*>("JvProgressDialogUpdate_Text")
      ->setText(tr("Update is downloading, please wait ..."));
  JvProgressDialogUpdate_Cancel->setText(tr("Cancel"));
}

void TF_Main::ElMainMenu_MI_Help_MI_ManualClick() {
  const std::string file = context_.folders.program + kManual;
  if (zel::fileExists(file))
    zel::ui().shellOpen(zel::toQString(file));
  else
    zel::ui().message(this, zel::MsgType::Information, tr("Manual not found in the application folder!"));
}

void TF_Main::ElMainMenu_MI_Help_MI_Manual_onlineClick() {
  const QString address = zel::toQString(Installation_Setting("ManualOnline"));
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    zel::ui().message(this, zel::MsgType::Information, tr("No address of the online manual is set."));
    return;
  }
  zel::ui().shellOpen(address);
}

void TF_Main::Prepare_Update_Channel(TWebUpdate& channel, bool setup) {
  const TInstallation_Settings settings = Load_Installation_Settings();
  channel.pageUrl = setup ? settings.setupPage : settings.updatePage;
  channel.userName = settings.userName;
  channel.password = settings.password;
  channel.publicKey = settings.publicKey;
  channel.downloadFolder = Update_Download_Folder();
  channel.productVersion = File_Version().toStdString();
}

void TF_Main::ElMainMenu_MI_Help_MI_Check_UpdateClick() {
  FlagScope manual(FManual_Update_Check);
  Prepare_Update_Channel(*mxWebUpdateSetup, true);
  mxWebUpdateSetup->check();
}

void TF_Main::ElMainMenu_MI_Help_MI_Check_Update_On_StartClick() {
  // The action toggles its own check mark; it is stored with the window's settings.
}

void TF_Main::ElMainMenu_MI_Help_MI_AboutClick() {
  TF_About about(this);
  about.exec();
}

bool TF_Main::mxWebUpdateSetupUpdateAvailable(const std::string& current, const std::string& newer) {
  FDownload_Canceled = false;
  return zel::ui().message(this, zel::MsgType::Warning,
                           tr("You are using version %1, however version  %2 is available.\nDo you want to get the "
                              "new program version now?")
                               .arg(zel::toQString(current), zel::toQString(newer)),
                           zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
}

bool TF_Main::mxWebUpdateUpdateUpdateAvailable(const std::string& current, const std::string& newer) {
  FDownload_Canceled = false;
  return zel::ui().message(this, zel::MsgType::Warning,
                           tr("You are using version %1, however version  %2 is available.\nDo you want to update now?")
                               .arg(zel::toQString(current), zel::toQString(newer)),
                           zel::MsgButtons::YesNo) == zel::MsgAnswer::Yes;
}

void TF_Main::mxWebUpdateSetupBeforeDownload() {
  FDownload_Canceled = false;
  JvProgressDialogUpdate_Bar->setRange(0, 0);
  JvProgressDialogUpdate->adjustSize();
  if (QScreen* s = screen())
    JvProgressDialogUpdate->move(s->availableGeometry().center() - JvProgressDialogUpdate->rect().center());
  JvProgressDialogUpdate->show();
  QCoreApplication::processEvents();
}

void TF_Main::mxWebUpdateSetupDownload(std::uint64_t total, std::uint64_t received) {
  if (total > 0) {
    // The bar counts kilobytes, so that large files stay within its range.
    JvProgressDialogUpdate_Bar->setRange(0, static_cast<int>(std::min<std::uint64_t>(total / 1024 + 1, 1u << 30)));
    JvProgressDialogUpdate_Bar->setValue(static_cast<int>(std::min(received, total) / 1024));
  }
  // The dialog is modal: only its cancel button takes input meanwhile.
  QCoreApplication::processEvents();
}

void TF_Main::JvProgressDialogUpdateCancel() {
  FDownload_Canceled = true;
  mxWebUpdateSetup->abort();
  mxWebUpdateUpdate->abort();
}

void TF_Main::mxWebUpdateSetupAfterDownload() {
  JvProgressDialogUpdate->hide();
  if (FDownload_Canceled)
    zel::ui().message(this, zel::MsgType::Information, tr("Download canceled!"));
  else
    zel::ui().message(this, zel::MsgType::Information,
                      tr("New program version downloaded:\n%1\n\nIt is opened now. Please close Zelvora before "
                         "you install it, and start it again when ready.")
                          .arg(zel::toQString(mxWebUpdateSetup->downloadedFile())));
}

void TF_Main::mxWebUpdateUpdateAfterDownload() {
  JvProgressDialogUpdate->hide();
  if (FDownload_Canceled)
    zel::ui().message(this, zel::MsgType::Information, tr("Download canceled!"));
  else
    zel::ui().message(this, zel::MsgType::Information,
                      tr("Update downloaded:\n%1\n\nIt is opened now. Please close Zelvora before you install it, "
                         "and start it again when ready.")
                          .arg(zel::toQString(mxWebUpdateUpdate->downloadedFile())));
}

void TF_Main::mxWebUpdateSetupDownloadError(const std::string& reason) {
  JvProgressDialogUpdate->hide();
  zel::ui().message(this, zel::MsgType::Error,
                    tr("New program version can not be downloaded!") + "\n\n" + zel::toQString(reason));
}

void TF_Main::mxWebUpdateUpdateDownloadError(const std::string& reason) {
  JvProgressDialogUpdate->hide();
  zel::ui().message(this, zel::MsgType::Error, tr("Update can not be downloaded!") + "\n\n" + zel::toQString(reason));
}

void TF_Main::mxWebUpdateSetupNoUpdateFound() {
  if (FManual_Update_Check) zel::ui().message(this, zel::MsgType::Information, tr("The program is up to date!"));
}
