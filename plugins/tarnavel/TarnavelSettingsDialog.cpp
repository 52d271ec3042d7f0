#include "plugins/tarnavel/TarnavelSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "plugins/tarnavel/CountryInfo.h"
#include "plugins/tarnavel/TarnavelTables.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "plugins/tarnavel/UrlGrabber.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

const std::vector<TStored_Control>& Stored_Controls() {
  static const std::vector<TStored_Control> controls = {
      {"ElRadioButton_All_Countries", "Checked"},
      {"ElRadioButton_Following_Countries", "Checked"},
      {"ElCheckBox_FC_A", "Checked"},
      {"ElCheckBox_FC_H", "Checked"},
      {"ElCheckBox_FC_L", "Checked"},
      {"ElCheckBox_FC_P", "Checked"},
      {"ElCheckBox_FC_R", "Checked"},
      {"ElCheckBox_FC_S", "Checked"},
      {"ElCheckBox_FC_T", "Checked"},
      {"ElCheckBox_FC_U", "Checked"},
      {"ElCheckBox_FC_V", "Checked"},
      {"ElRadioButton_What_name", "Checked"},
      {"ElRadioButton_What_name_equals", "Checked"},
      {"ElRadioButton_What_q", "Checked"},
      {"ElCheckBox_Other_Trim", "Checked"},
      {"ElRadioButton_All_Featureclasses", "Checked"},
      {"ElRadioButton_Following_Featureclasses", "Checked"},
      {"ElCheckBox_Other_Maximum", "Checked"},
      {"ElRadioButton_What_name_startsWith", "Checked"},
      {"ElRadioButton_All_Continents", "Checked"},
      {"ElRadioButton_Following_Continents", "Checked"},
      {"ElCheckBox_Other_isNameRequired", "Checked"},
      {"ElEdit_Other_Trim_Chars", "Text"},
      {"ElSpinEdit_Other_Maximum", "Value"},
  };
  return controls;
}

namespace {

constexpr int kTagRole = Qt::UserRole;      // ISO-Numeric of a country
constexpr int kRowRole = Qt::UserRole + 1;  // its record in the country list

std::string keyOf(const char* control) { return std::string(cParametersKey) + "/" + control; }

template <class W>
W* named(QWidget* parent, W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  if (parent) widget->setParent(parent);
  return widget;
}

// The small picture beside a feature class: a coloured tile with the class letter.
QPixmap classPicture(char letter, const QColor& colour) {
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap pm(QSize(18, 18) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(1, 1, 16, 16), Qt::AlignCenter, QString(QChar::fromLatin1(letter)));
  return pm;
}

// A group without a frame: it only holds its controls.
void makeFrameless(QGroupBox* box) {
  box->setFlat(true);
  box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: none; margin: 0; padding: 0; }").arg(box->objectName()));
}

}  // namespace

TF_Parameters::TF_Parameters(TDM& dm, const std::string& dataFolder, QWidget* owner)
    : QDialog(owner), dm_(dm), dataFolder_(dataFolder) {
  setObjectName(QStringLiteral("F_Parameters"));
  setWindowTitle(QStringLiteral("Parameter"));
  setModal(true);
  buildControls();

  JvHttpUrlGrabber_countryInfo = new TUrl_Grabber(this);
  JvHttpUrlGrabber_countryInfo->setObjectName(QStringLiteral("JvHttpUrlGrabber_countryInfo"));
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(100);

  // Every handler runs under one guard: an error is shown, the window stays open.
  auto guarded = [this](auto handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      showError(zel::toQString(e.what()));
    }
  };
  connect(ElRadioButton_Following_Continents, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { ElRadioButton_ContinentsClick(); }); });
  connect(ElRadioButton_Following_Countries, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { ElRadioButton_CountriesClick(); }); });
  connect(ElRadioButton_Following_Featureclasses, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { ElRadioButton_FeatureclassesClick(); }); });
  connect(ElXTree_Countries, &QTreeWidget::itemChanged, this, [=, this](QTreeWidgetItem* item, int column) {
    guarded([&] { ElXTree_CountriesItemChange(item, column); });
  });
  connect(ElXTree_Continents, &QTreeWidget::itemChanged, this, [=, this](QTreeWidgetItem* item, int column) {
    guarded([&] { ElXTree_ContinentsItemChange(item, column); });
  });
  connect(ElGraphicButton_Countries_Create, &QPushButton::clicked, this,
          [=, this] { guarded([this] { ElGraphicButton_Countries_CreateClick(); }); });
  connect(ElGraphicButton_Countries_Download, &QPushButton::clicked, this,
          [=, this] { guarded([this] { ElGraphicButton_Countries_DownloadClick(); }); });
  connect(ElGraphicButton_Continents_Create, &QPushButton::clicked, this,
          [=, this] { guarded([this] { ElGraphicButton_Continents_CreateClick(); }); });
  connect(JvHttpUrlGrabber_countryInfo, &TUrl_Grabber::done, this,
          [=, this](const QByteArray& data) { guarded([&] { JvHttpUrlGrabber_countryInfoDoneFile(data); }); });
  connect(JvHttpUrlGrabber_countryInfo, &TUrl_Grabber::failed, this, [=, this](const QString& message, int status) {
    guarded([&] { JvHttpUrlGrabber_countryInfoError(message, status); });
  });
  connect(ElGraphicButton_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(progressTimer_, &QTimer::timeout, this, [this] {
    const auto total = JvHttpUrlGrabber_countryInfo->total();
    const auto received = JvHttpUrlGrabber_countryInfo->received();
    if (total == 0) {
      ProgressBar_Download->setRange(0, 0);  // size not known yet: busy
    } else {
      ProgressBar_Download->setRange(0, static_cast<int>(std::min<std::uint64_t>(total, 1u << 30)));
      ProgressBar_Download->setValue(static_cast<int>(std::min(received, total)));
    }
  });
}

TF_Parameters::~TF_Parameters() = default;

void TF_Parameters::buildControls() {
  auto radio = [](QWidget* parent, const char* name, const char* caption) {
    return named(parent, new QRadioButton(QString::fromUtf8(caption)), name);
  };
  auto check = [](QWidget* parent, const char* name, const char* caption) {
    return named(parent, new QCheckBox(QString::fromUtf8(caption)), name);
  };
  auto group = [this](const char* name, const char* caption) {
    return named(this, new QGroupBox(QString::fromUtf8(caption)), name);
  };
  auto button = [](QWidget* parent, const char* name, const char* caption) {
    return named(parent, new QPushButton(QString::fromUtf8(caption)), name);
  };
  auto tree = [](QWidget* parent, const char* name, const char* column) {
    auto* t = named(parent, new QTreeWidget, name);
    t->setColumnCount(1);
    t->setHeaderLabels({QString::fromUtf8(column)});
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAccessibleName(QString::fromUtf8(column));
    return t;
  };

  // Scope.
  ElGroupBox_What = group("ElGroupBox_What", "Suchumfang:");
  ElRadioButton_What_q = radio(ElGroupBox_What, "ElRadioButton_What_q",
                               "Suche nach allen Arten von Orten: Ortsnamen, Ländernamen, administrative Orte "
                               "(z.B. Landkreise), ...");
  ElRadioButton_What_name = radio(ElGroupBox_What, "ElRadioButton_What_name", "Suche nur nach Ortsnamen");
  ElRadioButton_What_name_equals =
      radio(ElGroupBox_What, "ElRadioButton_What_name_equals", "Suche nach dem exakten Ortsnamen");
  ElRadioButton_What_name_startsWith = radio(ElGroupBox_What, "ElRadioButton_What_name_startsWith",
                                             "Suche nach allen Arten von Orten, die mit dem Suchwert beginnen");
  ElRadioButton_What_q->setChecked(true);
  auto* whatLayout = new QVBoxLayout(ElGroupBox_What);
  for (QWidget* w : {ElRadioButton_What_q, ElRadioButton_What_name, ElRadioButton_What_name_equals,
                     ElRadioButton_What_name_startsWith})
    whatLayout->addWidget(w);

  // Continents.
  ElGroupBox_Continents = group("ElGroupBox_Continents", "Kontinentenauswahl:");
  ElRadioButton_All_Continents = radio(ElGroupBox_Continents, "ElRadioButton_All_Continents", "alle Kontinente");
  ElRadioButton_Following_Continents =
      radio(ElGroupBox_Continents, "ElRadioButton_Following_Continents", "Folgende Kontinente ...");
  ElRadioButton_All_Continents->setChecked(true);
  ElGroupBox_Continents_Options =
      named(ElGroupBox_Continents, new QGroupBox, "ElGroupBox_Continents_Options");
  makeFrameless(ElGroupBox_Continents_Options);
  ElXTree_Continents = tree(ElGroupBox_Continents_Options, "ElXTree_Continents", "Kontinente");
  // Room for the six continents without scrolling.
  {
    QTreeWidgetItem probe(QStringList{QStringLiteral("EU")});
    probe.setCheckState(0, Qt::Unchecked);
    ElXTree_Continents->addTopLevelItem(&probe);
    const int row = ElXTree_Continents->sizeHintForRow(0);
    ElXTree_Continents->takeTopLevelItem(0);
    ElXTree_Continents->setFixedHeight(ElXTree_Continents->header()->sizeHint().height() + 6 * row +
                                       2 * ElXTree_Continents->frameWidth() + 2);
  }
  ElGraphicButton_Continents_Create = button(ElGroupBox_Continents_Options, "ElGraphicButton_Continents_Create",
                                             "Kontinentenliste neu erstellen");
  {
    auto* l = new QVBoxLayout(ElGroupBox_Continents_Options);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ElXTree_Continents);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ElGraphicButton_Continents_Create);
    l->addLayout(row);
    auto* outer = new QVBoxLayout(ElGroupBox_Continents);
    auto* radios = new QHBoxLayout;
    radios->addWidget(ElRadioButton_All_Continents);
    radios->addWidget(ElRadioButton_Following_Continents);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(ElGroupBox_Continents_Options);
  }
  ElGroupBox_Continents_Options->setVisible(false);

  // Countries.
  ElGroupBox_Countries = group("ElGroupBox_Countries", "Länderauswahl:");
  ElRadioButton_All_Countries = radio(ElGroupBox_Countries, "ElRadioButton_All_Countries", "alle Länder");
  ElRadioButton_Following_Countries =
      radio(ElGroupBox_Countries, "ElRadioButton_Following_Countries", "Folgende Länder ...");
  ElRadioButton_All_Countries->setChecked(true);
  ElGroupBox_Countries_Options = named(ElGroupBox_Countries, new QGroupBox, "ElGroupBox_Countries_Options");
  makeFrameless(ElGroupBox_Countries_Options);
  ElXTree_Countries = tree(ElGroupBox_Countries_Options, "ElXTree_Countries", "Länder");
  ElXTree_Countries->setMinimumHeight(200);
  ElXTree_Countries->setMinimumWidth(260);
  ElGraphicButton_Countries_Create =
      button(ElGroupBox_Countries_Options, "ElGraphicButton_Countries_Create", "Länderliste neu erstellen");
  ElGraphicButton_Countries_Download =
      button(ElGroupBox_Countries_Options, "ElGraphicButton_Countries_Download", "Downloaden");
  ElGraphicButton_Countries_Download->setToolTip(
      QStringLiteral("Lädt die Datei countryInfo.txt von der Web-Seite des Tarnavel-Dienstes herunter"));
  ProgressBar_Download = named(ElGroupBox_Countries_Options, new QProgressBar, "ProgressBar_Download");
  ProgressBar_Download->setTextVisible(false);
  ProgressBar_Download->setVisible(false);
  ProgressBar_Download->setAccessibleName(QStringLiteral("Fortschritt des Downloads"));
  Label_Download = named(ElGroupBox_Countries_Options, new QLabel, "Label_Download");
  Label_Download->setWordWrap(true);
  {
    auto* l = new QVBoxLayout(ElGroupBox_Countries_Options);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ElXTree_Countries, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ElGraphicButton_Countries_Create);
    row->addWidget(ElGraphicButton_Countries_Download);
    l->addLayout(row);
    l->addWidget(ProgressBar_Download);
    l->addWidget(Label_Download);
    auto* outer = new QVBoxLayout(ElGroupBox_Countries);
    auto* radios = new QHBoxLayout;
    radios->addWidget(ElRadioButton_All_Countries);
    radios->addWidget(ElRadioButton_Following_Countries);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(ElGroupBox_Countries_Options, 1);
    outer->addStretch(0);
  }

  // Feature classes.
  ElGroupBox_Featureclasses = group("ElGroupBox_Featureclasses", "Klassifikation(en):");
  ElRadioButton_All_Featureclasses =
      radio(ElGroupBox_Featureclasses, "ElRadioButton_All_Featureclasses", "alle Klassifikationen");
  ElRadioButton_Following_Featureclasses =
      radio(ElGroupBox_Featureclasses, "ElRadioButton_Following_Featureclasses", "Folgende Klassifikationen ...");
  ElRadioButton_All_Featureclasses->setChecked(true);
  ElGroupBox_FeatureClasses_Select =
      named(ElGroupBox_Featureclasses, new QGroupBox, "ElGroupBox_FeatureClasses_Select");
  makeFrameless(ElGroupBox_FeatureClasses_Select);
  struct Class {
    QCheckBox** member;
    const char* name;
    const char* caption;
    QColor colour;
  };
  const Class classes[] = {
      {&ElCheckBox_FC_A, "ElCheckBox_FC_A", "A - Verwaltung (Land, Bundesland, ...)", QColor(0x6a, 0x5a, 0xcd)},
      {&ElCheckBox_FC_H, "ElCheckBox_FC_H", "H - Gewässer (Fluß, See, ...)", QColor(0x1e, 0x78, 0xc8)},
      {&ElCheckBox_FC_L, "ElCheckBox_FC_L", "L - Örtlichkeit (Park, Gebiet, ...)", QColor(0x8c, 0x9a, 0x2a)},
      {&ElCheckBox_FC_P, "ElCheckBox_FC_P", "P - Wohnplatz (Stadt, Dorf, ...)", QColor(0xc8, 0x32, 0x32)},
      {&ElCheckBox_FC_R, "ElCheckBox_FC_R", "R - Infrastruktur (Straße, Schiene, ...)", QColor(0x5a, 0x5a, 0x5a)},
      {&ElCheckBox_FC_S, "ElCheckBox_FC_S", "S - Einzelplatz (Stelle, Gebäude, Hof, ...)", QColor(0xb4, 0x5a, 0x14)},
      {&ElCheckBox_FC_T, "ElCheckBox_FC_T", "T - Gelände (Berg, Hügel, Felsen, ...)", QColor(0x96, 0x6e, 0x46)},
      {&ElCheckBox_FC_U, "ElCheckBox_FC_U", "U - Unterwasser (Graben, ...)", QColor(0x14, 0x3c, 0x78)},
      {&ElCheckBox_FC_V, "ElCheckBox_FC_V", "V - Vegetation (Wald, Forst, Heide, ...)", QColor(0x28, 0x8c, 0x3c)},
  };
  {
    auto* grid = new QGridLayout(ElGroupBox_FeatureClasses_Select);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int r = 0;
    for (const Class& c : classes) {
      *c.member = check(ElGroupBox_FeatureClasses_Select, c.name, c.caption);
      auto* picture = new QLabel(ElGroupBox_FeatureClasses_Select);
      picture->setPixmap(classPicture(c.caption[0], c.colour));
      grid->addWidget(*c.member, r, 0);
      grid->addWidget(picture, r, 1);
      ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* outer = new QVBoxLayout(ElGroupBox_Featureclasses);
    auto* radios = new QHBoxLayout;
    radios->addWidget(ElRadioButton_All_Featureclasses);
    radios->addWidget(ElRadioButton_Following_Featureclasses);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(ElGroupBox_FeatureClasses_Select);
  }

  // Other settings.
  ElGroupBox_Other = group("ElGroupBox_Other", "Sonstiges:");
  ElCheckBox_Other_Trim =
      check(ElGroupBox_Other, "ElCheckBox_Other_Trim", "Ortsbezeichnung ab folgenden Zeichen einkürzen:");
  ElEdit_Other_Trim_Chars = named(ElGroupBox_Other, new QLineEdit, "ElEdit_Other_Trim_Chars");
  ElEdit_Other_Trim_Chars->setAccessibleName(ElCheckBox_Other_Trim->text());
  ElCheckBox_Other_Maximum =
      check(ElGroupBox_Other, "ElCheckBox_Other_Maximum", "Anzahl Suchergebnisse begrenzen (Max = 1.000):");
  ElSpinEdit_Other_Maximum = named(ElGroupBox_Other, new QSpinBox, "ElSpinEdit_Other_Maximum");
  ElSpinEdit_Other_Maximum->setRange(1, 1000);
  ElSpinEdit_Other_Maximum->setValue(100);
  ElSpinEdit_Other_Maximum->setAccessibleName(ElCheckBox_Other_Maximum->text());
  ElCheckBox_Other_isNameRequired = check(ElGroupBox_Other, "ElCheckBox_Other_isNameRequired", "Name erforderlich");
  ElCheckBox_Other_isNameRequired->setChecked(true);
  {
    auto* grid = new QGridLayout(ElGroupBox_Other);
    grid->addWidget(ElCheckBox_Other_Trim, 0, 0);
    grid->addWidget(ElEdit_Other_Trim_Chars, 0, 1);
    grid->addWidget(ElCheckBox_Other_Maximum, 1, 0);
    grid->addWidget(ElSpinEdit_Other_Maximum, 1, 1, Qt::AlignLeft);
    grid->addWidget(ElCheckBox_Other_isNameRequired, 2, 0);
    grid->setColumnStretch(2, 1);
    ElEdit_Other_Trim_Chars->setMaximumWidth(160);
    ElSpinEdit_Other_Maximum->setMinimumWidth(80);
  }

  ElGraphicButton_OK = button(this, "ElGraphicButton_OK", "OK");
  ElGraphicButton_OK->setDefault(true);

  // Left: scope, feature classes and the other settings; right: the two lists.
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(ElGroupBox_What);
  left->addWidget(ElGroupBox_Featureclasses);
  left->addWidget(ElGroupBox_Other);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(ElGroupBox_Continents);
  right->addWidget(ElGroupBox_Countries, 1);
  columns->addLayout(left);
  columns->addLayout(right, 1);
  main->addLayout(columns, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ElGraphicButton_OK);
  main->addLayout(bottom);
}

void TF_Parameters::ShowModal() {
  // The window state is put back before the window appears.
  zel::SettingsStore store(cSettingsDeliverable);
  if (store.readNumber(cParametersKey, "Topmost").value_or(0) != 0) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (store.readNumber(cParametersKey, "State").value_or(0) == 2) setWindowState(Qt::WindowMaximized);
  exec();
}

void TF_Parameters::Store_Controls() {
  zel::SettingsStore store(cSettingsDeliverable);
  for (const TStored_Control& c : Stored_Controls()) {
    const std::string key = keyOf(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    const std::string_view property(c.Property);
    if (property == "Text")
      store.writeText(key, c.Property, zel::fromQString(findChild<QLineEdit*>(name)->text()));
    else if (property == "Value")
      store.writeNumber(key, c.Property, findChild<QSpinBox*>(name)->value());
    else
      store.writeNumber(key, c.Property, findChild<QAbstractButton*>(name)->isChecked() ? 1 : 0);
  }
  store.writeNumber(cParametersKey, "State", isMaximized() ? 2 : isMinimized() ? 1 : 0);
  store.writeNumber(cParametersKey, "Topmost", (windowFlags() & Qt::WindowStaysOnTopHint) ? 1 : 0);
  store.commit();
}

void TF_Parameters::Restore_Controls() {
  zel::SettingsStore store(cSettingsDeliverable);
  for (const TStored_Control& c : Stored_Controls()) {
    const std::string key = keyOf(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    const std::string_view property(c.Property);
    if (property == "Text") {
      if (auto t = store.readText(key, c.Property)) findChild<QLineEdit*>(name)->setText(zel::toQString(*t));
    } else if (auto n = store.readNumber(key, c.Property)) {
      if (property == "Value") {
        findChild<QSpinBox*>(name)->setValue(*n);
      } else if (auto* r = findChild<QRadioButton*>(name)) {
        // A radio button is set by the one of its group that is stored as checked.
        if (*n != 0) r->setChecked(true);
      } else {
        findChild<QAbstractButton*>(name)->setChecked(*n != 0);
      }
    }
  }
}

void TF_Parameters::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  try {
    Restore_Controls();
    ElFormPersist1Restore();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  try {
    FormShow();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  // Sized for the groups the restored choices show, centred on the screen.
  if (!isMaximized()) {
    layout()->invalidate();
    layout()->activate();
    resize(layout()->totalSizeHint());
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

void TF_Parameters::done(int result) {
  // A download still running ends here; its file is not taken.
  JvHttpUrlGrabber_countryInfo->cancel();
  downloadEnded();
  try {
    FormClose();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  try {
    Store_Controls();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  QDialog::done(result);
}

void TF_Parameters::showError(const QString& text) { zel::ui().message(this, zel::MsgType::Error, text); }

bool TF_Parameters::loadList(const char* fileName, bool countries) {
  zel::MemTable& table = countries ? dm_.T_countryInfo : dm_.T_Continent_Codes;
  if (!table.active()) table.open();
  table.emptyTable();
  const std::string file = dataFolder_ + fileName;
  if (!zel::fileExists(file)) return true;
  const std::vector<zel::FieldDef> fields = table.fieldDefs();
  try {
    zel::loadTableFromFile(table, file, dm_.CSV_Tarnavel);
    const char* needed[] = {countries ? "Country" : "ContinentCode", countries ? "ISO" : "ContinentName",
                            "markiert"};
    for (const char* f : needed) table.field(f);
    return true;
  } catch (const std::exception& e) {
    // The list starts empty; its file stays as it is.
    table.close();
    table.setFieldDefs(fields);
    table.open();
    showError(QStringLiteral("Die Datei %1 konnte nicht gelesen werden:\n%2\nSie bleibt unverändert, bis die Liste "
                             "neu erstellt wird.")
                  .arg(zel::toQString(file), zel::toQString(e.what())));
    return false;
  }
}

void TF_Parameters::FormShow() {
  keepCountryFile_ = !loadList(cCountryInfo_GN_FileName, true);
  FillCountryTree();
  keepContinentFile_ = !loadList(cContinent_Codes_GN_FileName, false);
  FillContinentTree();
}

void TF_Parameters::FormClose() {
  if (!keepCountryFile_)
    zel::saveTableToFile(dm_.T_countryInfo, dataFolder_ + cCountryInfo_GN_FileName, dm_.CSV_Tarnavel);
  if (!keepContinentFile_)
    zel::saveTableToFile(dm_.T_Continent_Codes, dataFolder_ + cContinent_Codes_GN_FileName, dm_.CSV_Tarnavel);
}

void TF_Parameters::ElFormPersist1Restore() {
  ElRadioButton_ContinentsClick();
  ElRadioButton_CountriesClick();
  ElRadioButton_FeatureclassesClick();
}

void TF_Parameters::ElRadioButton_ContinentsClick() {
  ElGroupBox_Continents_Options->setVisible(ElRadioButton_Following_Continents->isChecked());
}

void TF_Parameters::ElRadioButton_CountriesClick() {
  ElGroupBox_Countries_Options->setVisible(ElRadioButton_Following_Countries->isChecked());
}

void TF_Parameters::ElRadioButton_FeatureclassesClick() {
  ElGroupBox_FeatureClasses_Select->setVisible(ElRadioButton_Following_Featureclasses->isChecked());
}

void TF_Parameters::FillCountryTree() {
  zel::MemTable& t = dm_.T_countryInfo;
  if (!t.active()) t.open();
  const int country = t.field("Country");
  const int numeric = t.fieldIndex("ISO-Numeric");
  const int marked = t.field("markiert");
  std::vector<QTreeWidgetItem*> items;
  items.reserve(t.recordCount());
  for (std::size_t row = 0; row < t.recordCount(); ++row) {
    auto* item = new QTreeWidgetItem(QStringList{zel::toQString(t.asString(row, country))});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.asBool(row, marked) ? Qt::Checked : Qt::Unchecked);
    if (numeric >= 0) item->setData(0, kTagRole, QVariant::fromValue<qlonglong>(t.asInt(row, numeric)));
    item->setData(0, kRowRole, QVariant::fromValue<qulonglong>(row));
    items.push_back(item);
  }
  // Checked countries first, each part by name in the user's notation, letter case ignored.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const bool ca = a->checkState(0) == Qt::Checked, cb = b->checkState(0) == Qt::Checked;
    if (ca != cb) return ca;
    return collator.compare(a->text(0), b->text(0)) < 0;
  });
  filling_ = true;
  ElXTree_Countries->setUpdatesEnabled(false);
  ElXTree_Countries->clear();
  ElXTree_Countries->addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
  ElXTree_Countries->setUpdatesEnabled(true);
  filling_ = false;
}

void TF_Parameters::FillContinentTree() {
  zel::MemTable& t = dm_.T_Continent_Codes;
  if (!t.active()) t.open();
  const int code = t.field("ContinentCode");
  const int name = t.field("ContinentName");
  const int marked = t.field("markiert");
  QList<QTreeWidgetItem*> items;
  for (std::size_t row = 0; row < t.recordCount(); ++row) {
    auto* item =
        new QTreeWidgetItem(QStringList{zel::toQString(t.asString(row, code) + "-" + t.asString(row, name))});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.asBool(row, marked) ? Qt::Checked : Qt::Unchecked);
    items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a->text(0) < b->text(0); });
  filling_ = true;
  ElXTree_Continents->clear();
  ElXTree_Continents->addTopLevelItems(items);
  filling_ = false;
}

void TF_Parameters::ElXTree_CountriesItemChange(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.T_countryInfo;
  const auto row = item->data(0, kRowRole).toULongLong();
  if (row >= t.recordCount()) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  if (t.asBool(row, t.field("markiert")) != checked) t.set(row, t.field("markiert"), checked);
}

void TF_Parameters::ElXTree_ContinentsItemChange(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.T_Continent_Codes;
  const std::string code = zel::fromQString(item->text(0).left(2));
  if (auto row = t.locate(t.field("ContinentCode"), code))
    t.set(*row, t.field("markiert"), item->checkState(0) == Qt::Checked);
}

void TF_Parameters::ElGraphicButton_Countries_CreateClick() {
  const std::string file = dataFolder_ + cCountryInfo_FileName;
  if (!zel::fileExists(file)) {
    zel::ui().message(this, zel::MsgType::Information,
                      QStringLiteral("Die Datei %1 fehlt noch. Bitte zuerst \"Downloaden\" wählen; die bisherige "
                                     "Länderliste bleibt erhalten.")
                          .arg(zel::toQString(file)));
    return;
  }
  try {
    const std::string conv = CountryInfo_Conv(zel::readFile(file));
    Load_CountryInfo_Conv(dm_.T_countryInfo, dm_.CSV_Tarnavel, conv);
    zel::writeFileAtomic(dataFolder_ + cCountryInfo_Conv_FileName, conv);
  } catch (const TCountryInfo_Error& e) {
    showError(QStringLiteral("Die Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt erhalten.")
                  .arg(zel::toQString(file), zel::toQString(e.what())));
    return;
  }
  zel::saveTableToFile(dm_.T_countryInfo, dataFolder_ + cCountryInfo_GN_FileName, dm_.CSV_Tarnavel);
  keepCountryFile_ = false;
  FillCountryTree();
}

void TF_Parameters::ElGraphicButton_Countries_DownloadClick() {
  if (JvHttpUrlGrabber_countryInfo->running()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  const std::string url = CountryInfoDownloadUrl();
  if (!JvHttpUrlGrabber_countryInfo->setUrl(url)) {
    showError(QStringLiteral("Die Adresse %1 kann nicht geladen werden (sie muss mit http:// oder https:// "
                             "beginnen).")
                  .arg(zel::toQString(url)));
    return;
  }
  JvHttpUrlGrabber_countryInfo->start();
  ElGraphicButton_Countries_Download->setEnabled(false);
  ElGraphicButton_Countries_Create->setEnabled(false);
  ProgressBar_Download->setRange(0, 0);
  ProgressBar_Download->setVisible(true);
  Label_Download->setText(QStringLiteral("%1 wird heruntergeladen ...").arg(QString::fromLatin1(cCountryInfo_FileName)));
  progressTimer_->start();
}

void TF_Parameters::downloadEnded() {
  progressTimer_->stop();
  ProgressBar_Download->setVisible(false);
  ElGraphicButton_Countries_Download->setEnabled(true);
  ElGraphicButton_Countries_Create->setEnabled(true);
}

void TF_Parameters::JvHttpUrlGrabber_countryInfoDoneFile(const QByteArray& data) {
  downloadEnded();
  const std::string_view file(data.constData(), static_cast<std::size_t>(data.size()));
  try {
    // Checked before anything is written: a broken file replaces neither the last good
    // download nor the list.
    const std::string conv = CountryInfo_Conv(file);
    Load_CountryInfo_Conv(dm_.T_countryInfo, dm_.CSV_Tarnavel, conv);
    zel::writeFileAtomic(dataFolder_ + cCountryInfo_FileName, file);
    zel::writeFileAtomic(dataFolder_ + cCountryInfo_Conv_FileName, conv);
  } catch (const TCountryInfo_Error& e) {
    Label_Download->setText(QStringLiteral("Download fehlerhaft."));
    showError(QStringLiteral("Die heruntergeladene Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt "
                             "erhalten.")
                  .arg(QString::fromLatin1(cCountryInfo_FileName), zel::toQString(e.what())));
    return;
  }
  keepCountryFile_ = false;
  FillCountryTree();
  Label_Download->setText(QStringLiteral("%1 heruntergeladen: %2 Länder.")
                              .arg(QString::fromLatin1(cCountryInfo_FileName))
                              .arg(dm_.T_countryInfo.recordCount()));
}

void TF_Parameters::JvHttpUrlGrabber_countryInfoError(const QString& message, int) {
  downloadEnded();
  Label_Download->setText(QStringLiteral("Download fehlgeschlagen."));
  showError(QStringLiteral("Der Download von %1 ist fehlgeschlagen:\n%2\nDie bisherige Länderliste bleibt erhalten.")
                .arg(QString::fromLatin1(cCountryInfo_FileName), message));
}

void TF_Parameters::ElGraphicButton_Continents_CreateClick() {
  zel::MemTable& t = dm_.T_Continent_Codes;
  if (!t.active()) t.open();
  t.emptyTable();
  // Each continent goes before the one added last, so the table lists them backwards.
  static const std::pair<const char*, const char*> continents[] = {
      {"SA", "Südamerika"}, {"OC", "Ozeanien"}, {"NA", "Nordamerika"},
      {"EU", "Europa"},      {"AS", "Asien"},    {"AF", "Afrika"},
  };
  for (const auto& [code, name] : continents) {
    const std::size_t row = t.appendRecord();
    t.set(row, t.field("ContinentCode"), std::string(code));
    t.set(row, t.field("ContinentName"), std::string(name));
    t.set(row, t.field("markiert"), false);
  }
  zel::saveTableToFile(t, dataFolder_ + cContinent_Codes_GN_FileName, dm_.CSV_Tarnavel);
  keepContinentFile_ = false;
  FillContinentTree();
}

}  // namespace Tarnavel
