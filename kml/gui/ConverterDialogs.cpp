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

template <class T>
T* named(T* w, const char* name) {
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

const char* const kGufForm = "F_GK1910/";

}  // namespace

// ----- TFolderNameEdit

TFolderNameEdit::TFolderNameEdit(QWidget* parent) : QLineEdit(parent) {
  QAction* a = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  a->setToolTip(de("Verzeichnis w\xc3\xa4hlen"));
  QObject::connect(a, &QAction::triggered, this, [this] { browse(); });
}

void TFolderNameEdit::browse() {
  const QString f = zel::ui().folderName(window(), de("Verzeichnis w\xc3\xa4hlen"), text());
  if (f.isEmpty()) return;
  setText(f.endsWith('/') ? f : f + '/');
}

// ----- TF_GK1910

TF_GK1910::TF_GK1910(TDM_KML& tables, const TQuenloToolSettings& settings, QWidget* owner)
    : QDialog(owner), Tables(tables), Settings(settings) {
  setObjectName("F_GK1910");
  setWindowTitle(de("Convert GUF To MemTable"));
  ElFoNE_GUF_Path = named(new TFolderNameEdit(this), "ElFoNE_GUF_Path");
  ElFoNE_GUF_Path->setText(zel::toQString(Settings.GufDefaultFolder));
  ElFNE_Ausgabedatei = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_Ausgabedatei");
  ElFNE_Ausgabedatei->setFilter(de("Kartenliste (*.txt);;Alle Dateien (*)"));
  ElFileNameEdit_Morvaine_Indexfile = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save),
                                            "ElFileNameEdit_Morvaine_Indexfile");
  ElFileNameEdit_Morvaine_Indexfile->setFilter(de("Indexdatei (*.001);;Alle Dateien (*)"));
  ElPB_Convert = button("ElPB_Convert", "Konvertieren", this);
  ElPopupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("GUF-Verzeichnis:", ElFoNE_GUF_Path, this), 0, 0);
  grid->addWidget(ElFoNE_GUF_Path, 0, 1);
  grid->addWidget(labelFor("Ausgabedatei:", ElFNE_Ausgabedatei, this), 1, 0);
  grid->addWidget(ElFNE_Ausgabedatei, 1, 1);
  grid->addWidget(labelFor("Ausgabedatei Morvaine:", ElFileNameEdit_Morvaine_Indexfile, this), 2, 0);
  grid->addWidget(ElFileNameEdit_Morvaine_Indexfile, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(8);
  layout->addLayout(buttonRow(ElPB_Convert, ElPopupButton1));
  resize(832, sizeHint().height());

  DefineIndexFields(T_Index);
  connect(ElPB_Convert, &QPushButton::clicked, this, [this] { ElPB_ConvertClick(); });
  connect(ElPopupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_GK1910::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  zel::guarded(this, [this] {
    FormShow();
    // The stored texts come after the show handler, so a stored folder replaces the preset.
    zel::SettingsStore store("Quenlo");
    for (QLineEdit* e : {static_cast<QLineEdit*>(ElFNE_Ausgabedatei), static_cast<QLineEdit*>(ElFoNE_GUF_Path),
                         static_cast<QLineEdit*>(ElFileNameEdit_Morvaine_Indexfile)})
      if (auto t = store.readText(kGufForm + e->objectName().toStdString(), "Text")) e->setText(zel::toQString(*t));
  });
}

void TF_GK1910::done(int result) {
  zel::guarded(this, [this] {
    zel::SettingsStore store("Quenlo");
    for (QLineEdit* e : {static_cast<QLineEdit*>(ElFNE_Ausgabedatei), static_cast<QLineEdit*>(ElFoNE_GUF_Path),
                         static_cast<QLineEdit*>(ElFileNameEdit_Morvaine_Indexfile)})
      store.writeText(kGufForm + e->objectName().toStdString(), "Text", textOf(e));
    store.commit();
  });
  QDialog::done(result);
}

void TF_GK1910::FormShow() {
  if (Params.ArchiveType == 3) ElFoNE_GUF_Path->setText(zel::toQString(Settings.GufRule3Folder));
}

void TF_GK1910::ElPB_ConvertClick() {
  run(this, ElPB_Convert, [this] {
    Params.ListFile = textOf(ElFNE_Ausgabedatei);
    TParams params;
    params.IndexFile = textOf(ElFileNameEdit_Morvaine_Indexfile);
    ConvertGufFolder(Tables, Params, textOf(ElFoNE_GUF_Path), Params.ListFile, params.IndexFile, T_Index,
                     kbmCSVStreamFormat1, BF);
    zel::ui().message(this, zel::MsgType::Information, de("fertig"));
  });
}

// ----- TF_AMZP

TF_AMZP::TF_AMZP(TDM_KML& tables, const TQuenloToolSettings& settings, QWidget* owner)
    : QDialog(owner), Tables(tables), Settings(settings) {
  setObjectName("F_AMZP");
  setWindowTitle(de("Convert KML To MemTable"));
  ElFoNE_KML_Path = named(new TFolderNameEdit(this), "ElFoNE_KML_Path");
  ElFoNE_KML_Path->setText(zel::toQString(Settings.KmlDefaultFolder));
  ElL_Dateiname = named(new QLabel(this), "ElL_Dateiname");
  ElPB_Convert = button("ElPB_Convert", "Konvertieren", this);
  ElPopupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("KML-Verzeichnis:", ElFoNE_KML_Path, this), 0, 0);
  grid->addWidget(ElFoNE_KML_Path, 0, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* bottom = buttonRow(ElPB_Convert, ElPopupButton1);
  bottom->insertWidget(0, ElL_Dateiname, 1);
  layout->addLayout(bottom);
  resize(486, sizeHint().height());

  connect(ElPB_Convert, &QPushButton::clicked, this, [this] { ElPB_ConvertClick(); });
  connect(ElPopupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_AMZP::ElPB_ConvertClick() {
  run(this, ElPB_Convert, [this] {
    ConvertKmlFolder(Tables, textOf(ElFoNE_KML_Path), Params.ListFile, [this](const std::string& name) {
      ElL_Dateiname->setText(zel::toQString(name));
      zel::processPendingPaint();
    });
    zel::ui().message(this, zel::MsgType::Information, de("fertig"));
  });
}

// ----- TF_I2G

TF_I2G::TF_I2G(TDM_KML& tables, const TQuenloToolSettings& settings, const TKML_MapCollections& collections,
               QWidget* owner)
    : QDialog(owner), Tables(tables), Settings(settings), collections_(collections) {
  setObjectName("F_I2G");
  setWindowTitle(de("Convert I2G To MemTable"));
  ElRG_Sammlungen = named(new QGroupBox(de("Verf\xc3\xbc" "gbare Sammlungen:"), this), "ElRG_Sammlungen");
  ElRG_Sammlungen_Items = new QButtonGroup(this);
  auto* items = new QVBoxLayout(ElRG_Sammlungen);
  for (int i = 0; i < I2GChoiceCount; ++i) {
    auto* r = new QRadioButton(de(I2GItems[static_cast<std::size_t>(i)]), ElRG_Sammlungen);
    r->setObjectName(QString("ElRG_Sammlungen_%1").arg(i));
    ElRG_Sammlungen_Items->addButton(r, i);
    items->addWidget(r);
  }
  ElRG_Sammlungen_Items->button(0)->setChecked(true);
  ElFoNE_I2G_Path = named(new TFolderNameEdit(this), "ElFoNE_I2G_Path");
  ElFNE_TXT = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save), "ElFNE_TXT");
  ElFNE_TXT->setFilter(de("Kartenliste (*.txt);;Alle Dateien (*)"));
  ElFileNameEdit_Morvaine_Indexfile = named(new zel::FileNameEdit(this, zel::FileNameEdit::Mode::Save),
                                            "ElFileNameEdit_Morvaine_Indexfile");
  ElFileNameEdit_Morvaine_Indexfile->setFilter(de("Indexdatei (*.001);;Alle Dateien (*)"));
  ElL_Dateiname = named(new QLabel(this), "ElL_Dateiname");
  ElPB_Convert = button("ElPB_Convert", "Konvertieren", this);
  ElPopupButton1 = button("ElPopupButton1", "Abbrechen", this);

  auto* grid = new QGridLayout;
  grid->addWidget(labelFor("I2G-Verzeichnis:", ElFoNE_I2G_Path, this), 0, 0);
  grid->addWidget(ElFoNE_I2G_Path, 0, 1);
  grid->addWidget(labelFor("Ausgabedatei:", ElFNE_TXT, this), 1, 0);
  grid->addWidget(ElFNE_TXT, 1, 1);
  grid->addWidget(labelFor("Ausgabedatei Morvaine Indexfile:", ElFileNameEdit_Morvaine_Indexfile, this), 2, 0);
  grid->addWidget(ElFileNameEdit_Morvaine_Indexfile, 2, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ElRG_Sammlungen);
  layout->addLayout(grid);
  layout->addSpacing(8);
  auto* bottom = buttonRow(ElPB_Convert, ElPopupButton1);
  bottom->insertWidget(0, ElL_Dateiname, 1);
  layout->addLayout(bottom);
  resize(812, sizeHint().height());

  DefineIndexFields(T_Index);
  connect(ElRG_Sammlungen_Items, &QButtonGroup::idClicked, this,
          zel::guardedSlot(this, [this] { ElRG_SammlungenClick(); }));
  connect(ElPB_Convert, &QPushButton::clicked, this, [this] { ElPB_ConvertClick(); });
  connect(ElPopupButton1, &QPushButton::clicked, this, &QDialog::reject);
}

int TF_I2G::ItemIndex() const { return ElRG_Sammlungen_Items->checkedId(); }

void TF_I2G::SetItemIndex(int index) {
  if (QAbstractButton* b = ElRG_Sammlungen_Items->button(index)) b->setChecked(true);
}

void TF_I2G::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  centre(this);
  zel::guarded(this, [this] { FormShow(); });
}

void TF_I2G::FormShow() { ElRG_SammlungenClick(); }

void TF_I2G::ElRG_SammlungenClick() {
  const int choice = std::max(0, ItemIndex());
  const TKML_Karten_Parameter& row = collections_.at(static_cast<std::size_t>(choice + 4));
  ElFoNE_I2G_Path->setText(zel::toQString(row.SourceFolder));
  ElFNE_TXT->setText(zel::toQString(row.ListFile));
  ElFileNameEdit_Morvaine_Indexfile->setText(
      zel::toQString(Settings.IndexFileFolder + std::to_string(row.ArchiveNo) + ".001"));
}

void TF_I2G::ElPB_ConvertClick() {
  TParams params;
  params.InputFolder = textOf(ElFoNE_I2G_Path);
  params.IndexFile = textOf(ElFileNameEdit_Morvaine_Indexfile);
  std::error_code ec;
  if (!std::filesystem::is_directory(params.InputFolder, ec)) {
    zel::ui().message(this, zel::MsgType::Error, de("Inputpath not exists!"));
    return;
  }
  run(this, ElPB_Convert, [&] {
    const std::string listFile = textOf(ElFNE_TXT);
    ConvertI2GFolder(Tables, std::max(0, ItemIndex()), params.InputFolder, listFile, params.IndexFile, T_Index,
                     kbmCSVStreamFormat1, Settings.MapListFolder, Settings.MapSiteBaseUrl,
                     [this](const std::string& name) {
                       ElL_Dateiname->setText(zel::toQString(name));
                       zel::processPendingPaint();
                     });
    zel::ui().message(this, zel::MsgType::Information,
                      de("fertig: ") + zel::toQString(std::filesystem::absolute(listFile).string()));
  });
}

// ----- exports

ZELVORA_EXPORT void Convert_GUF_To_MemTable(QWidget* AppHandle, TKML_Karten_Parameter Params) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  TAppHandleScope handle(library.AppHandle, AppHandle);
  TExportTables dm(library);
  TF_GK1910 form(*dm, library.ToolSettings, library.AppHandle);
  form.Params = std::move(Params);
  form.exec();
}

ZELVORA_EXPORT void Convert_KML_To_MemTable(QWidget* AppHandle, TKML_Karten_Parameter Params) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  TAppHandleScope handle(library.AppHandle, AppHandle);
  TExportTables dm(library);
  TF_AMZP form(*dm, library.ToolSettings, library.AppHandle);
  form.Params = std::move(Params);
  form.exec();
}

ZELVORA_EXPORT void Convert_I2G_To_MemTable(QWidget* AppHandle) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  TAppHandleScope handle(library.AppHandle, AppHandle);
  TExportTables dm(library);
  TF_I2G form(*dm, library.ToolSettings, library.mapCollections, library.AppHandle);
  form.exec();
}
