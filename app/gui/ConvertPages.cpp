/*
 * Builds the conversion controls into three page containers of the main window, and connects both
 * Convert buttons to one run path. A run gathers the window's inputs into ConvertParameters. It
 * fills ConvertSources from the application context: the own place table, the TNG places table,
 * their default files and a fetch callback to the main window. It then calls convertGedcom,
 * logging into the page's status memo. Button and label texts are set at construction and again on
 * each retranslation.
 */
#include "app/gui/ConvertPages.h"

#include "app/gui/MainWindowAccess.h"
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"
#include "app/core/tng/TngPlacesFile.h"
#include "app/core/tng/TngExchange.h"
#include "app/core/startup/AppContext.h"
#include "platform/WidgetUtil.h"

#include "platform/FileNameEdit.h"
#include "platform/Guard.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using zel::named;

StatusLogView* statusMemo(QWidget* parent, const char* name) { return named(new StatusLogView(parent), name); }

}  // namespace

ConvertPages::ConvertPages(MainWindowAccess& main) : QObject(main.mainWidget()), main_(main) {
  setObjectName("Convert_Pages");

  // Page "Convert": the button on top, the status memo below it.
  {
    QWidget* page = main.page(MainWindowAccess::Page::SearchConvert);
    // The cast requires the main window to give each page container a QVBoxLayout. The controls
    // are appended below whatever the page already holds.
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    searchConvertButton_ = named(new QPushButton(page), "ElGraphicButton_Place_Search_Convert_Convert");
    auto* row = new QHBoxLayout;
    row->addWidget(searchConvertButton_);
    row->addStretch(1);
    layout->addLayout(row);
    searchConvertStatusLabel_ = named(new QLabel(page), "ElLabel_Place_Search_Convert_Status");
    searchConvertLog_ = statusMemo(page, "ElMemo_Place_Search_Convert_Status");
    // The buddy makes the label's mnemonic move focus to the memo.
    searchConvertStatusLabel_->setBuddy(searchConvertLog_);
    layout->addWidget(searchConvertStatusLabel_);
    layout->addWidget(searchConvertLog_, 1);
  }

  // Tab "Places - local file": the TNG places file.
  {
    QWidget* page = main.page(MainWindowAccess::Page::TngToFormatLocal);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    tngPlacesLabel_ = named(new QLabel(page), "ElLabel_TNG_Places");
    tngPlacesFileEdit_ = named(new zel::FileNameEdit(page, zel::FileNameEdit::Mode::Open), "ElFileNameEdit_TNG_Places");
    tngPlacesLabel_->setBuddy(tngPlacesFileEdit_);
    layout->addWidget(tngPlacesLabel_);
    layout->addWidget(tngPlacesFileEdit_);
    layout->addStretch(1);
  }

  // Page "5.5 To Format": below the source tabs the button and the status memo.
  {
    QWidget* page = main.page(MainWindowAccess::Page::TngToFormat);
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    tngConvertButton_ = named(new QPushButton(page), "ElGraphicButton_Convert");
    auto* row = new QHBoxLayout;
    row->addWidget(tngConvertButton_);
    tngCancelButton_ = named(new QPushButton(page), "ElButton_Convert_Cancel");
    // Cancel stays off until a conversion runs.
    tngCancelButton_->setEnabled(false);
    row->addWidget(tngCancelButton_);
    row->addStretch(1);
    layout->addLayout(row);
    tngConvertStatusLabel_ = named(new QLabel(page), "ElLabel_TNG_To_Format_Status");
    tngConvertLog_ = statusMemo(page, "ElMemo_TNG_To_Format_Status");
    tngConvertStatusLabel_->setBuddy(tngConvertLog_);
    layout->addWidget(tngConvertStatusLabel_);
    layout->addWidget(tngConvertLog_, 1);
  }

  // Both slots are wrapped by zel::guardedSlot with the main widget. They are connected with this
  // object as context, so they stop when it is destroyed.
  connect(searchConvertButton_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { convertWithOwnTable(); }));
  connect(tngConvertButton_, &QPushButton::clicked, this,
          zel::guardedSlot(main.mainWidget(), [this] { convertWithTngPlaces(); }));
  main.whenRetranslated(this, [this] { retranslate(); });
  // Called once now, so the controls have texts before the first language change.
  retranslate();
}

void ConvertPages::retranslate() {
  searchConvertButton_->setText(translated("Convert"));
  searchConvertStatusLabel_->setText(translated("Status:"));
  tngPlacesLabel_->setText(translated("Places - Local file (tng_places.bak):"));
  tngPlacesFileEdit_->setFilter(translated("TNG places file (*.bak);;All files (*)"));
  tngPlacesFileEdit_->setDialogCaption(translated("Places - Local file (tng_places.bak)"));
  tngConvertButton_->setText(translated("Convert"));
  tngCancelButton_->setText(translated("Cancel"));
  tngConvertStatusLabel_->setText(translated("Status:"));
}

// Every value comes from the main window's inputs, except the TNG places file, which comes from
// this object's edit. The status sink may be null.
ConvertParameters ConvertPages::parameters(PlaceSource source, StatusSink* status) const {
  ConvertParameters p;
  p.sourceFile = zel::fromQString(main_.inputFile());
  p.destinationFile = zel::fromQString(main_.destinationFile());
  p.format = main_.destinationFormat();
  p.placeSource = source;
  p.tngPlacesFile = zel::fromQString(tngPlacesFileEdit_->text());
  p.statusSink = status;
  return p;
}

ConvertResult ConvertPages::startConvert(StatusLogView* statusMemo, PlaceSource source, TngPlacesMode tngMode) {
  MemoStatusSink status(statusMemo);
  // Without a memo no sink is passed, so status lines are dropped. The sink is local to this call,
  // so convertGedcom must not keep it past its return.
  const ConvertParameters p = parameters(source, statusMemo ? &status : nullptr);
  AppContext& context = main_.context();
  ConvertSources s;
  s.ownTable = &context.placeTables.gedcomPlaces;
  s.ownTableFile = context.folders.data + GedcomPlacesFileName;
  s.ownTableFormat = context.placeTables.csvTGedcomPlaces;
  s.tngTable = &context.tngPlaces;
  s.tngMode = tngMode;
  s.tngPlacesDefaultFile = context.folders.data + TngPlacesBackupName;
  // The callback captures the main window access, not this object. It passes the parameters
  // convertGedcom gives it, together with the mode chosen for this run, to fetchTngPlaces.
  MainWindowAccess* main = &main_;
  s.tngFetch = [main, tngMode](const ConvertParameters& fetched) { return main->fetchTngPlaces(fetched, tngMode); };
  return convertGedcom(p, s);
}

void ConvertPages::run(QPushButton* button, QPushButton* cancelButton, StatusLogView* memo, PlaceSource source,
                       TngPlacesMode tngMode) {
  MemoStatusSink status(memo);
  // The lambda captures the arguments by reference, so runCancellable must finish running it
  // before run returns. The ConvertResult is discarded here.
  runCancellable(button, cancelButton, &status, [&] { startConvert(memo, source, tngMode); });
}

// The own table's run does not use the TNG mode; it passes the sources' default.
void ConvertPages::convertWithOwnTable() {
  // This run has no cancel button. The LocalFile mode is only a filler, as the own table ignores
  // it.
  run(searchConvertButton_, nullptr, searchConvertLog_, PlaceSource::OwnTable, TngPlacesMode::LocalFile);
}

void ConvertPages::convertWithTngPlaces() {
  // The TNG mode is read from the main window when the button is clicked.
  run(tngConvertButton_, tngCancelButton_, tngConvertLog_, PlaceSource::TngPlaces, main_.convertTngMode());
}

// The QObject parent is the main widget, which owns and deletes the object.
ConvertPages* createConvertPages(MainWindowAccess& main) { return new ConvertPages(main); }
