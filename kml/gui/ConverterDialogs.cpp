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
#include <filesystem>

#include "platform/BusyCursor.h"
#include "kml/maps/KmlTables.h"
#include "platform/Guard.h"
#include "kml/library/QuenloLibrary.h"
#include "platform/Repaint.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/ProxyProperties.h"

namespace {

QString de(const char* utf8) { return QString::fromUtf8(utf8); }

std::string textOf(const QLineEdit* e) { return zel::fromQString(e->text()); }

QLabel* labelFor(const char* text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(de(text), parent);
  l->setBuddy(buddy);
  return l;
}

QPushButton* button(const char* name, const char* text, QWidget* parent) {
  auto* b = new QPushButton(de(text), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

// "Konvertieren" and "Abbrechen" at the right of a row.
QHBoxLayout* buttonRow(QPushButton* convert, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(convert);
  row->addWidget(cancel);
  return row;
}

void centre(QWidget* w) {
  if (QScreen* s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
}

template <class t>
t* named(t* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// Runs a conversion with the hourglass and the button disabled; an error is shown.
template <class F>
void run(QDialog* form, QPushButton* button, F&& f) {
  button->setEnabled(false);
  zel::guarded(form, [&] {
    zel::BusyCursor busy;
    f();
  });
  button->setEnabled(true);
}

const char* const KGufForm = "F_GK1910/";

}  // namespace

// ----- FolderNameEdit

FolderNameEdit::FolderNameEdit(QWidget* parent) : QLineEdit(parent) {
  QAction* a = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  a->setToolTip(de("Verzeichnis w\xc3\xa4hlen"));
  QObject::connect(a, &QAction::triggered, this, [this] { browse(); });
}

void FolderNameEdit::browse() {
  const QString f = zel::ui().folderName(window(), de("Verzeichnis w\xc3\xa4hlen"), text());
  if (f.isEmpty()) return;
  setText(f.endsWith('/') ? f : f + '/');
}

// ----- Gk1910Dialog

Gk1910Dialog::Gk1910Dialog(KmlTables& tables, const QuenloToolSettings& settings, QWidget* owner)
    : QDialog(owner), tables(tables), settings(settings) {
  setObjectName("F_GK1910");
  setWindowTitle(de("Convert GUF To MemTable"));
  foNEGufPath = named(new FolderNameEdit(this), "ElFoNE_GUF_Path");
  foNEGufPath->setText(zel::toQString(settings.gufDefaultFolder));
  outputFileEdit = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_Ausgabedatei");
  outputFileEdit->setFilter(de("Kartenliste (*.txt);;Alle Dateien (*)"));
  fileNameEditMorvaineIndexfile =
      named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_Morvaine_Indexfile");
  fileNameEditMorvaineIndexfile->setFilter(de("Indexdatei (*.001);;Alle Dateien (*)"));
  pbConvert = button("ElPB_Convert", "Konvertieren", this);
  popupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("GUF-Verzeichnis:", foNEGufPath, this), 0, 0);
  grid->addWidget(foNEGufPath, 0, 1);
  grid->addWidget(labelFor("Ausgabedatei:", outputFileEdit, this), 1, 0);
  grid->addWidget(outputFileEdit, 1, 1);
  grid->addWidget(labelFor("Ausgabedatei Morvaine:", fileNameEditMorvaineIndexfile, this), 2, 0);
  grid->addWidget(fileNameEditMorvaineIndexfile, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttonRow(pbConvert, popupButton1));
  resize(832, sizeHint().height());

  defineIndexFields(index);
  connect(pbConvert, &QPushButton::clicked, this, [this] { pbConvertClick(); });
  connect(popupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void Gk1910Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  zel::guarded(this, [this] {
    formShow();
    // The stored texts come after the show handler, so a stored folder replaces the preset.
    zel::SettingsStore store("Quenlo");
    for (QLineEdit* e : {static_cast<QLineEdit*>(outputFileEdit), static_cast<QLineEdit*>(foNEGufPath),
                         static_cast<QLineEdit*>(fileNameEditMorvaineIndexfile)})
      if (auto t = store.readText(KGufForm + e->objectName().toStdString(), "Text")) e->setText(zel::toQString(*t));
  });
}

void Gk1910Dialog::done(int result) {
  zel::guarded(this, [this] {
    zel::SettingsStore store("Quenlo");
    for (QLineEdit* e : {static_cast<QLineEdit*>(outputFileEdit), static_cast<QLineEdit*>(foNEGufPath),
                         static_cast<QLineEdit*>(fileNameEditMorvaineIndexfile)})
      store.writeText(KGufForm + e->objectName().toStdString(), "Text", textOf(e));
    store.commit();
  });
  QDialog::done(result);
}

void Gk1910Dialog::formShow() {
  if (listParams.archiveType == 3) foNEGufPath->setText(zel::toQString(settings.gufRule3Folder));
}

void Gk1910Dialog::pbConvertClick() {
  run(this, pbConvert, [this] {
    listParams.listFile = textOf(outputFileEdit);
    Params params;
    params.indexFile = textOf(fileNameEditMorvaineIndexfile);
    convertGufFolder(tables, listParams, textOf(foNEGufPath), listParams.listFile, params.indexFile, index,
                     kbmCSVStreamFormat1, bf);
    zel::ui().message(this, zel::MsgType::Information, de("fertig"));
  });
}

// ----- AmzpDialog

AmzpDialog::AmzpDialog(KmlTables& tables, const QuenloToolSettings& settings, QWidget* owner)
    : QDialog(owner), tables(tables), settings(settings) {
  setObjectName("F_AMZP");
  setWindowTitle(de("Convert KML To MemTable"));
  foNEKmlPath = named(new FolderNameEdit(this), "ElFoNE_KML_Path");
  foNEKmlPath->setText(zel::toQString(settings.kmlDefaultFolder));
  fileNameLabel = named(new QLabel(this), "ElL_Dateiname");
  pbConvert = button("ElPB_Convert", "Konvertieren", this);
  popupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("KML-Verzeichnis:", foNEKmlPath, this), 0, 0);
  grid->addWidget(foNEKmlPath, 0, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* bottom = buttonRow(pbConvert, popupButton1);
  bottom->insertWidget(0, fileNameLabel, 1);
  layout->addLayout(bottom);
  resize(486, sizeHint().height());

  connect(pbConvert, &QPushButton::clicked, this, [this] { pbConvertClick(); });
  connect(popupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void AmzpDialog::pbConvertClick() {
  run(this, pbConvert, [this] {
    convertKmlFolder(tables, textOf(foNEKmlPath), listParams.listFile, [this](const std::string& name) {
      fileNameLabel->setText(zel::toQString(name));
      zel::processPendingPaint();
    });
    zel::ui().message(this, zel::MsgType::Information, de("fertig"));
  });
}

// ----- I2gDialog

I2gDialog::I2gDialog(KmlTables& tables, const QuenloToolSettings& settings, const KmlMapCollections& collections,
                     QWidget* owner)
    : QDialog(owner), tables(tables), settings(settings), collections_(collections) {
  setObjectName("F_I2G");
  setWindowTitle(de("Convert I2G To MemTable"));
  rgCollections = named(new QGroupBox(de("Verf\xc3\xbc"
                                         "gbare Sammlungen:"),
                                      this),
                        "ElRG_Sammlungen");
  rgCollectionsItems = new QButtonGroup(this);
  auto* items = new QVBoxLayout(rgCollections);
  for (int i = 0; i < I2GChoiceCount; ++i) {
    auto* r = new QRadioButton(de(I2GItems[static_cast<std::size_t>(i)]), rgCollections);
    r->setObjectName(QString("ElRG_Sammlungen_%1").arg(i));
    rgCollectionsItems->addButton(r, i);
    items->addWidget(r);
  }
  rgCollectionsItems->button(0)->setChecked(true);
  foNEI2gPath = named(new FolderNameEdit(this), "ElFoNE_I2G_Path");
  fneTxt = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_TXT");
  fneTxt->setFilter(de("Kartenliste (*.txt);;Alle Dateien (*)"));
  fileNameEditMorvaineIndexfile =
      named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFileNameEdit_Morvaine_Indexfile");
  fileNameEditMorvaineIndexfile->setFilter(de("Indexdatei (*.001);;Alle Dateien (*)"));
  fileNameLabel = named(new QLabel(this), "ElL_Dateiname");
  pbConvert = button("ElPB_Convert", "Konvertieren", this);
  popupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("I2G-Verzeichnis:", foNEI2gPath, this), 0, 0);
  grid->addWidget(foNEI2gPath, 0, 1);
  grid->addWidget(labelFor("Ausgabedatei:", fneTxt, this), 1, 0);
  grid->addWidget(fneTxt, 1, 1);
  grid->addWidget(labelFor("Ausgabedatei Morvaine Indexfile:", fileNameEditMorvaineIndexfile, this), 2, 0);
  grid->addWidget(fileNameEditMorvaineIndexfile, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rgCollections);
  layout->addLayout(grid);
  layout->addSpacing(8);
  auto* bottom = buttonRow(pbConvert, popupButton1);
  bottom->insertWidget(0, fileNameLabel, 1);
  layout->addLayout(bottom);
  resize(812, sizeHint().height());

  defineIndexFields(index);
  connect(rgCollectionsItems, &QButtonGroup::idClicked, this,
          zel::guardedSlot(this, [this] { collectionsGroupClick(); }));
  connect(pbConvert, &QPushButton::clicked, this, [this] { pbConvertClick(); });
  connect(popupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

int I2gDialog::itemIndex() const { return rgCollectionsItems->checkedId(); }

void I2gDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  zel::guarded(this, [this] { formShow(); });
}

void I2gDialog::formShow() { collectionsGroupClick(); }

void I2gDialog::collectionsGroupClick() {
  const int choice = std::max(0, itemIndex());
  const KmlMapParameters& row = collections_.at(static_cast<std::size_t>(choice + 4));
  foNEI2gPath->setText(zel::toQString(row.sourceFolder));
  fneTxt->setText(zel::toQString(row.listFile));
  fileNameEditMorvaineIndexfile->setText(
      zel::toQString(settings.indexFileFolder + std::to_string(row.archiveNo) + ".001"));
}

void I2gDialog::pbConvertClick() {
  Params params;
  params.inputFolder = textOf(foNEI2gPath);
  params.indexFile = textOf(fileNameEditMorvaineIndexfile);
  std::error_code ec;
  if (!std::filesystem::is_directory(params.inputFolder, ec)) {
    zel::ui().message(this, zel::MsgType::Error, de("Inputpath not exists!"));
    return;
  }
  run(this, pbConvert, [&] {
    const std::string listFile = textOf(fneTxt);
    convertI2GFolder(tables, std::max(0, itemIndex()), params.inputFolder, listFile, params.indexFile, index,
                     kbmCSVStreamFormat1, settings.mapListFolder, settings.mapSiteBaseUrl,
                     [this](const std::string& name) {
                       fileNameLabel->setText(zel::toQString(name));
                       zel::processPendingPaint();
                     });
    zel::ui().message(this, zel::MsgType::Information,
                      de("fertig: ") + zel::toQString(std::filesystem::absolute(listFile).string()));
  });
}

// ----- exports

ZELVORA_EXPORT void Convert_GUF_To_MemTable(QWidget* appHandle, KmlMapParameters listParams) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  Gk1910Dialog form(*dm, library.toolSettings, library.appHandle);
  form.listParams = std::move(listParams);
  form.exec();
}

ZELVORA_EXPORT void Convert_KML_To_MemTable(QWidget* appHandle, KmlMapParameters listParams) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  AmzpDialog form(*dm, library.toolSettings, library.appHandle);
  form.listParams = std::move(listParams);
  form.exec();
}

ZELVORA_EXPORT void Convert_I2G_To_MemTable(QWidget* appHandle) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handle(library.appHandle, appHandle);
  ExportTables dm(library);
  I2gDialog form(*dm, library.toolSettings, library.mapCollections, library.appHandle);
  form.exec();
}
