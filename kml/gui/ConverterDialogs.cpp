/*
 * Builds the three modal map-index converter dialogs and the exported functions that show them.
 * Each export gets the library's tables through ExportTables and runs one dialog with exec. In
 * each dialog the folder and file names come from its edits. Convert passes them to a converter
 * from MapIndexConverters inside run, which blocks repeated clicks and shows a busy cursor.
 * Gk1910Dialog writes its three edit texts to the "Quenlo" settings when it closes and reads them
 * back on its first show. I2gDialog fills its edits in from the chosen collection whenever one is
 * clicked.
 */
#include "kml/gui/ConverterDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/BusyCursor.h"
#include "kml/maps/KmlTables.h"
#include "platform/Guard.h"
#include "kml/library/QuenloLibrary.h"
#include "platform/Repaint.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "platform/WindowSize.h"
#include "shared/ProxyProperties.h"

namespace {

// The catalogue context of the dialogs' texts.
constexpr const char* TextContext = "ConverterDialogs";

std::string textOf(const QLineEdit* e) { return zel::fromQString(e->text()); }

// The buddy gets the focus when the label's mnemonic is pressed.
QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// Not auto-default, so neither Convert nor Cancel becomes the button that Return presses while an
// edit has the focus.
QPushButton* button(const char* name, const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// "Convert" and "Cancel" at the right of a row.
QHBoxLayout* buttonRow(QPushButton* convert, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(convert);
  row->addWidget(cancel);
  return row;
}

// Aligns the widget's centre with the centre of the screen's free area, for example area 0,0 to
// 1919,1039 (centre 959,519) and an 832x300 dialog (centre 415,149) gives position 544,370.
// Nothing moves when the widget has no screen.
void centre(QWidget* w) {
  if (QScreen* s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
}

// Returns the same pointer, so a widget is made and named in one expression.
template <class t>
t* named(t* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The file being converted: its name as it is in the folder, never read as markup.
QLabel* currentFileLabel(QWidget* parent) {
  auto* l = named(new QLabel(parent), "ElL_Dateiname");
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Runs a conversion with the hourglass and the button disabled; an error is shown.
template <class F>
void run(QDialog* form, QPushButton* button, F&& f) {
  // The button is enabled again after guarded returns; while f runs, Convert cannot start a second
  // conversion.
  button->setEnabled(false);
  zel::guarded(form, [&] {
    zel::BusyCursor busy;
    f();
  });
  button->setEnabled(true);
}

// The prefix of each stored edit text; the edit's object name is appended, for example
// "F_GK1910/ElFNE_Ausgabedatei" with the value name "Text".
const char* const GufFormSettings = "F_GK1910/";

}  // namespace

// ----- ConverterDialog

ConverterDialog::ConverterDialog(QWidget* owner) : QDialog(owner) { translations_.load(); }

QString ConverterDialog::t(const char* sourceText) const { return translations_.text(TextContext, sourceText); }

// ----- FolderNameEdit

FolderNameEdit::FolderNameEdit(const QString& chooseText, QWidget* parent)
    : QLineEdit(parent), chooseText_(chooseText) {
  // The open-folder icon sits at the trailing end of the edit; its tooltip is the same text that
  // captions the folder choice.
  QAction* a = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  a->setToolTip(chooseText_);
  QObject::connect(a, &QAction::triggered, this, [this] { browse(); });
}

void FolderNameEdit::browse() {
  const QString f = zel::ui().folderName(window(), chooseText_, text());
  // An empty result means the choice was cancelled, and the text stays as it was.
  if (f.isEmpty()) return;
  // A trailing '/' is added when missing, so "/maps/guf" becomes "/maps/guf/".
  setText(f.endsWith('/') ? f : f + '/');
}

// ----- Gk1910Dialog

Gk1910Dialog::Gk1910Dialog(KmlTables& tables, const QuenloToolSettings& settings, KmlMapParameters listParams,
                           QWidget* owner)
    : ConverterDialog(owner), tables_(tables), settings_(settings), listParams_(std::move(listParams)) {
  setObjectName("F_GK1910");
  setWindowTitle("Convert GUF To MemTable");
  gufFolderEdit_ =
      named(new FolderNameEdit(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Choose folder")), this), "ElFoNE_GUF_Path");
  // Only a first value: on the first show presetFolder and then any stored text may replace it.
  gufFolderEdit_->setText(zel::toQString(settings.gufDefaultFolder));
  listFileEdit_ = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_Ausgabedatei");
  listFileEdit_->setFilter(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Map list (*.txt);;All files (*)")));
  indexFileEdit_ =
      named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_Morvaine_Indexfile");
  indexFileEdit_->setFilter(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Index file (*.001);;All files (*)")));
  convertButton_ = button("ElPB_Convert", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Convert")), this);
  cancelButton_ = button("ElPopupButton1", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Cancel")), this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "GUF folder:")), gufFolderEdit_, this), 0, 0);
  grid->addWidget(gufFolderEdit_, 0, 1);
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Output file:")), listFileEdit_, this), 1, 0);
  grid->addWidget(listFileEdit_, 1, 1);
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Morvaine output file:")), indexFileEdit_, this), 2,
                  0);
  grid->addWidget(indexFileEdit_, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttonRow(convertButton_, cancelButton_));
  zel::resizeWithinScreen(this, 832, sizeHint().height());

  // The index table's fields are set up once here, before any conversion fills index_.
  defineIndexFields(index_);
  connect(convertButton_, &QPushButton::clicked, this, [this] { convert(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void Gk1910Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimized window; they and
  // every show after the first leave the edits as the user set them.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  zel::guarded(this, [this] {
    presetFolder();
    // The stored texts come after the preset, so a stored folder replaces it.
    zel::SettingsStore store("Quenlo");
    // An edit with no stored text keeps its preset.
    for (QLineEdit* e : {static_cast<QLineEdit*>(listFileEdit_), static_cast<QLineEdit*>(gufFolderEdit_),
                         static_cast<QLineEdit*>(indexFileEdit_)})
      if (auto text = store.readText(GufFormSettings + e->objectName().toStdString(), "Text"))
        e->setText(zel::toQString(*text));
  });
}

// QDialog::accept and reject both end here, so the three texts are stored on Cancel too, before
// the dialog closes.
void Gk1910Dialog::done(int result) {
  zel::guarded(this, [this] {
    zel::SettingsStore store("Quenlo");
    for (QLineEdit* e : {static_cast<QLineEdit*>(listFileEdit_), static_cast<QLineEdit*>(gufFolderEdit_),
                         static_cast<QLineEdit*>(indexFileEdit_)})
      store.writeText(GufFormSettings + e->objectName().toStdString(), "Text", textOf(e));
    store.commit();
  });
  QDialog::done(result);
}

void Gk1910Dialog::presetFolder() {
  // Only the GeoGreif sheet rule replaces the default folder, with gufRule3Folder.
  if (sheetRuleOf(listParams_.archiveType) == SheetRule::GeoGreif)
    gufFolderEdit_->setText(zel::toQString(settings_.gufRule3Folder));
}

void Gk1910Dialog::convert() {
  run(this, convertButton_, [this] {
    // The list file is taken into listParams_ before the conversion, so listParams() reports it
    // even when the conversion throws.
    listParams_.listFile = textOf(listFileEdit_);
    Params params;
    params.indexFile = textOf(indexFileEdit_);
    convertGufFolder(tables_, listParams_, textOf(gufFolderEdit_), listParams_.listFile, params.indexFile, index_,
                     indexFormat_);
    zel::ui().message(this, zel::MsgType::Information, t(QT_TRANSLATE_NOOP("ConverterDialogs", "done")));
  });
}

// ----- AmzpDialog

AmzpDialog::AmzpDialog(KmlTables& tables, const QuenloToolSettings& settings, KmlMapParameters listParams,
                       QWidget* owner)
    : ConverterDialog(owner), tables_(tables), listParams_(std::move(listParams)) {
  // No index file here; the tool settings give only the starting KML folder.
  setObjectName("F_AMZP");
  setWindowTitle("Convert KML To MemTable");
  kmlFolderEdit_ =
      named(new FolderNameEdit(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Choose folder")), this), "ElFoNE_KML_Path");
  kmlFolderEdit_->setText(zel::toQString(settings.kmlDefaultFolder));
  currentFileLabel_ = currentFileLabel(this);
  convertButton_ = button("ElPB_Convert", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Convert")), this);
  cancelButton_ = button("ElPopupButton1", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Cancel")), this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "KML folder:")), kmlFolderEdit_, this), 0, 0);
  grid->addWidget(kmlFolderEdit_, 0, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* bottom = buttonRow(convertButton_, cancelButton_);
  // The file label goes left of the buttons with stretch 1 and takes the free width of the row.
  bottom->insertWidget(0, currentFileLabel_, 1);
  layout->addLayout(bottom);
  resize(486, sizeHint().height());

  connect(convertButton_, &QPushButton::clicked, this, [this] { convert(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void AmzpDialog::convert() {
  run(this, convertButton_, [this] {
    // The callback gets each file name in turn. Painting is processed at once so the name shows
    // while the conversion keeps the event loop busy. The list file is the one passed in
    // listParams and cannot be edited.
    convertKmlFolder(tables_, textOf(kmlFolderEdit_), listParams_.listFile, [this](const std::string& name) {
      currentFileLabel_->setText(zel::toQString(name));
      zel::processPendingPaint();
    });
    zel::ui().message(this, zel::MsgType::Information, t(QT_TRANSLATE_NOOP("ConverterDialogs", "done")));
  });
}

// ----- I2gDialog

I2gDialog::I2gDialog(KmlTables& tables, const QuenloToolSettings& settings, const KmlMapCollections& collections,
                     QWidget* owner)
    : ConverterDialog(owner), tables_(tables), settings_(settings), collections_(collections) {
  setObjectName("F_I2G");
  setWindowTitle("Convert I2G To MemTable");
  collectionGroup_ =
      named(new QGroupBox(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Available collections:")), this), "ElRG_Sammlungen");
  collectionButtons_ = new QButtonGroup(this);
  auto* items = new QVBoxLayout(collectionGroup_);
  // Button ids run from 0 to I2GChoiceCount - 1 and are cast straight to I2GChoice, so the order
  // of I2GItems must match the enum.
  for (int i = 0; i < I2GChoiceCount; ++i) {
    // The collections' names are the titles of the map series.
    auto* r = new QRadioButton(QString::fromUtf8(I2GItems[static_cast<std::size_t>(i)]), collectionGroup_);
    r->setObjectName(QString("ElRG_Sammlungen_%1").arg(i));
    collectionButtons_->addButton(r, i);
    items->addWidget(r);
  }
  // A checked first button keeps checkedId from being -1 from the start.
  collectionButtons_->button(0)->setChecked(true);
  i2gFolderEdit_ =
      named(new FolderNameEdit(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Choose folder")), this), "ElFoNE_I2G_Path");
  listFileEdit_ = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_TXT");
  listFileEdit_->setFilter(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Map list (*.txt);;All files (*)")));
  indexFileEdit_ =
      named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_Morvaine_Indexfile");
  indexFileEdit_->setFilter(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Index file (*.001);;All files (*)")));
  currentFileLabel_ = currentFileLabel(this);
  convertButton_ = button("ElPB_Convert", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Convert")), this);
  cancelButton_ = button("ElPopupButton1", t(QT_TRANSLATE_NOOP("ConverterDialogs", "Cancel")), this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "I2G folder:")), i2gFolderEdit_, this), 0, 0);
  grid->addWidget(i2gFolderEdit_, 0, 1);
  grid->addWidget(labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Output file:")), listFileEdit_, this), 1, 0);
  grid->addWidget(listFileEdit_, 1, 1);
  grid->addWidget(
      labelFor(t(QT_TRANSLATE_NOOP("ConverterDialogs", "Morvaine index output file:")), indexFileEdit_, this), 2, 0);
  grid->addWidget(indexFileEdit_, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(collectionGroup_);
  layout->addLayout(grid);
  layout->addSpacing(8);
  auto* bottom = buttonRow(convertButton_, cancelButton_);
  bottom->insertWidget(0, currentFileLabel_, 1);
  layout->addLayout(bottom);
  zel::resizeWithinScreen(this, 812, sizeHint().height());

  defineIndexFields(index_);
  // Clicking a collection overwrites all three edits with that collection's presets.
  connect(collectionButtons_, &QButtonGroup::idClicked, this,
          zel::guardedSlot(this, [this] { presetCollectionFiles(); }));
  connect(convertButton_, &QPushButton::clicked, this, [this] { convert(); });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

I2GChoice I2gDialog::chosenCollection() const {
  // checkedId is -1 when nothing is checked; max maps it to 0, the first collection.
  return static_cast<I2GChoice>(std::max(0, collectionButtons_->checkedId()));
}

void I2gDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  // The first show fills the edits in from the first collection.
  zel::guarded(this, [this] { presetCollectionFiles(); });
}

void I2gDialog::presetCollectionFiles() {
  // The sheet rule counts from 1 and picks the row of collections, for example rule 3 gives row 2;
  // at throws std::out_of_range when the row is missing.
  const KmlMapParameters& row = collections_.at(static_cast<std::size_t>(i2GSheetRule(chosenCollection())) - 1);
  i2gFolderEdit_->setText(zel::toQString(row.sourceFolder));
  listFileEdit_->setText(zel::toQString(row.listFile));
  // Plain concatenation, for example folder "/idx/" and archive 42 give "/idx/42.001"; the folder
  // needs its own trailing separator.
  indexFileEdit_->setText(zel::toQString(settings_.indexFileFolder + std::to_string(row.archiveNo) + ".001"));
}

void I2gDialog::convert() {
  // Read before run and captured by reference, since the lambda runs within this call.
  Params params;
  params.inputFolder = textOf(i2gFolderEdit_);
  params.indexFile = textOf(indexFileEdit_);
  // A missing input folder stops the conversion before anything is written, with its error.
  run(this, convertButton_, [&] {
    const std::string listFile = textOf(listFileEdit_);
    convertI2GFolder(tables_, chosenCollection(), params.inputFolder, listFile, params.indexFile, index_, indexFormat_,
                     settings_.mapListFolder, settings_.mapSiteBaseUrl, [this](const std::string& name) {
                       currentFileLabel_->setText(zel::toQString(name));
                       zel::processPendingPaint();
                     });
    zel::ui().message(this, zel::MsgType::Information,
                      t(QT_TRANSLATE_NOOP("ConverterDialogs", "done: %1"))
                          .arg(zel::toQString(std::filesystem::absolute(listFile).string())));
  });
}

// ----- exports

ZELVORA_EXPORT void Convert_GUF_To_MemTable(QWidget* appHandle, KmlMapParameters listParams) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  // form is declared last, so it is destroyed first, when exec returns and before dm and handle go
  // out of scope.
  Gk1910Dialog form(*dm, library.toolSettings, std::move(listParams), library.appHandle);
  form.exec();
}

ZELVORA_EXPORT void Convert_KML_To_MemTable(QWidget* appHandle, KmlMapParameters listParams) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  // The list file to write comes from the caller's listParams.
  AmzpDialog form(*dm, library.toolSettings, std::move(listParams), library.appHandle);
  form.exec();
}

ZELVORA_EXPORT void Convert_I2G_To_MemTable(QWidget* appHandle) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  // The collections that give the presets are the library's mapCollections.
  I2gDialog form(*dm, library.toolSettings, library.mapCollections, library.appHandle);
  form.exec();
}
