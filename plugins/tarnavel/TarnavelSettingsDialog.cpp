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
#include "platform/DamagedTable.h"
#include "platform/MemTable.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "plugins/tarnavel/UrlGrabber.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

const std::vector<StoredControl>& storedControls() {
  static const std::vector<StoredControl> controls = {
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

constexpr int KTagRole = Qt::UserRole;      // ISO-Numeric of a country
constexpr int KRowRole = Qt::UserRole + 1;  // its record in the country list

std::string keyOf(const char* control) { return std::string(CParametersKey) + "/" + control; }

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

TarnavelSettingsDialog::TarnavelSettingsDialog(PlaceTables& dm, const std::string& dataFolder, QWidget* owner)
    : QDialog(owner), dm_(dm), dataFolder_(dataFolder) {
  setObjectName(QStringLiteral("F_Parameters"));
  setWindowTitle(QStringLiteral("Parameter"));
  setModal(true);
  buildControls();

  httpUrlGrabberCountryInfo = new UrlGrabber(this);
  httpUrlGrabberCountryInfo->setObjectName(QStringLiteral("JvHttpUrlGrabber_countryInfo"));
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
  connect(radioButtonFollowingContinents, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { radioButtonContinentsClick(); }); });
  connect(radioButtonFollowingCountries, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { radioButtonCountriesClick(); }); });
  connect(radioButtonFollowingFeatureclasses, &QRadioButton::toggled, this,
          [=, this] { guarded([this] { radioButtonFeatureclassesClick(); }); });
  connect(treeCountries, &QTreeWidget::itemChanged, this,
          [=, this](QTreeWidgetItem* item, int column) { guarded([&] { treeCountriesItemChange(item, column); }); });
  connect(treeContinents, &QTreeWidget::itemChanged, this,
          [=, this](QTreeWidgetItem* item, int column) { guarded([&] { treeContinentsItemChange(item, column); }); });
  connect(buttonCountriesCreate, &QPushButton::clicked, this,
          [=, this] { guarded([this] { buttonCountriesCreateClick(); }); });
  connect(buttonCountriesDownload, &QPushButton::clicked, this,
          [=, this] { guarded([this] { buttonCountriesDownloadClick(); }); });
  connect(buttonContinentsCreate, &QPushButton::clicked, this,
          [=, this] { guarded([this] { buttonContinentsCreateClick(); }); });
  connect(httpUrlGrabberCountryInfo, &UrlGrabber::done, this,
          [=, this](const QByteArray& data) { guarded([&] { httpUrlGrabberCountryInfoDoneFile(data); }); });
  connect(httpUrlGrabberCountryInfo, &UrlGrabber::failed, this, [=, this](const QString& message, int status) {
    guarded([&] { httpUrlGrabberCountryInfoError(message, status); });
  });
  connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(progressTimer_, &QTimer::timeout, this, [this] {
    const auto total = httpUrlGrabberCountryInfo->total();
    const auto received = httpUrlGrabberCountryInfo->received();
    if (total == 0) {
      progressBarDownload->setRange(0, 0);  // size not known yet: busy
    } else {
      progressBarDownload->setRange(0, static_cast<int>(std::min<std::uint64_t>(total, 1u << 30)));
      progressBarDownload->setValue(static_cast<int>(std::min(received, total)));
    }
  });
}

TarnavelSettingsDialog::~TarnavelSettingsDialog() = default;

void TarnavelSettingsDialog::buildControls() {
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
  groupBoxWhat = group("ElGroupBox_What", "Suchumfang:");
  radioButtonWhatQ = radio(groupBoxWhat, "ElRadioButton_What_q",
                           "Suche nach allen Arten von Orten: Ortsnamen, Ländernamen, administrative Orte "
                           "(z.B. Landkreise), ...");
  radioButtonWhatName = radio(groupBoxWhat, "ElRadioButton_What_name", "Suche nur nach Ortsnamen");
  radioButtonWhatNameEquals = radio(groupBoxWhat, "ElRadioButton_What_name_equals", "Suche nach dem exakten Ortsnamen");
  radioButtonWhatNameStartsWith = radio(groupBoxWhat, "ElRadioButton_What_name_startsWith",
                                        "Suche nach allen Arten von Orten, die mit dem Suchwert beginnen");
  radioButtonWhatQ->setChecked(true);
  auto* whatLayout = new QVBoxLayout(groupBoxWhat);
  for (QWidget* w : {radioButtonWhatQ, radioButtonWhatName, radioButtonWhatNameEquals, radioButtonWhatNameStartsWith})
    whatLayout->addWidget(w);

  // Continents.
  groupBoxContinents = group("ElGroupBox_Continents", "Kontinentenauswahl:");
  radioButtonAllContinents = radio(groupBoxContinents, "ElRadioButton_All_Continents", "alle Kontinente");
  radioButtonFollowingContinents =
      radio(groupBoxContinents, "ElRadioButton_Following_Continents", "Folgende Kontinente ...");
  radioButtonAllContinents->setChecked(true);
  groupBoxContinentsOptions = named(groupBoxContinents, new QGroupBox, "ElGroupBox_Continents_Options");
  makeFrameless(groupBoxContinentsOptions);
  treeContinents = tree(groupBoxContinentsOptions, "ElXTree_Continents", "Kontinente");
  // Room for the six continents without scrolling.
  {
    QTreeWidgetItem probe(QStringList{QStringLiteral("EU")});
    probe.setCheckState(0, Qt::Unchecked);
    treeContinents->addTopLevelItem(&probe);
    const int row = treeContinents->sizeHintForRow(0);
    treeContinents->takeTopLevelItem(0);
    treeContinents->setFixedHeight(treeContinents->header()->sizeHint().height() + 6 * row +
                                   2 * treeContinents->frameWidth() + 2);
  }
  buttonContinentsCreate =
      button(groupBoxContinentsOptions, "ElGraphicButton_Continents_Create", "Kontinentenliste neu erstellen");
  {
    auto* l = new QVBoxLayout(groupBoxContinentsOptions);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(treeContinents);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttonContinentsCreate);
    l->addLayout(row);
    auto* outer = new QVBoxLayout(groupBoxContinents);
    auto* radios = new QHBoxLayout;
    radios->addWidget(radioButtonAllContinents);
    radios->addWidget(radioButtonFollowingContinents);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(groupBoxContinentsOptions);
  }
  groupBoxContinentsOptions->setVisible(false);

  // Countries.
  groupBoxCountries = group("ElGroupBox_Countries", "Länderauswahl:");
  radioButtonAllCountries = radio(groupBoxCountries, "ElRadioButton_All_Countries", "alle Länder");
  radioButtonFollowingCountries = radio(groupBoxCountries, "ElRadioButton_Following_Countries", "Folgende Länder ...");
  radioButtonAllCountries->setChecked(true);
  groupBoxCountriesOptions = named(groupBoxCountries, new QGroupBox, "ElGroupBox_Countries_Options");
  makeFrameless(groupBoxCountriesOptions);
  treeCountries = tree(groupBoxCountriesOptions, "ElXTree_Countries", "Länder");
  treeCountries->setMinimumHeight(200);
  treeCountries->setMinimumWidth(260);
  buttonCountriesCreate =
      button(groupBoxCountriesOptions, "ElGraphicButton_Countries_Create", "Länderliste neu erstellen");
  buttonCountriesDownload = button(groupBoxCountriesOptions, "ElGraphicButton_Countries_Download", "Downloaden");
  buttonCountriesDownload->setToolTip(
      QStringLiteral("Lädt die Datei countryInfo.txt von der Web-Seite des Tarnavel-Dienstes herunter"));
  progressBarDownload = named(groupBoxCountriesOptions, new QProgressBar, "ProgressBar_Download");
  progressBarDownload->setTextVisible(false);
  progressBarDownload->setVisible(false);
  progressBarDownload->setAccessibleName(QStringLiteral("Fortschritt des Downloads"));
  labelDownload = named(groupBoxCountriesOptions, new QLabel, "Label_Download");
  labelDownload->setWordWrap(true);
  {
    auto* l = new QVBoxLayout(groupBoxCountriesOptions);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(treeCountries, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(buttonCountriesCreate);
    row->addWidget(buttonCountriesDownload);
    l->addLayout(row);
    l->addWidget(progressBarDownload);
    l->addWidget(labelDownload);
    auto* outer = new QVBoxLayout(groupBoxCountries);
    auto* radios = new QHBoxLayout;
    radios->addWidget(radioButtonAllCountries);
    radios->addWidget(radioButtonFollowingCountries);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(groupBoxCountriesOptions, 1);
    outer->addStretch(0);
  }

  // Feature classes.
  groupBoxFeatureclasses = group("ElGroupBox_Featureclasses", "Klassifikation(en):");
  radioButtonAllFeatureclasses =
      radio(groupBoxFeatureclasses, "ElRadioButton_All_Featureclasses", "alle Klassifikationen");
  radioButtonFollowingFeatureclasses =
      radio(groupBoxFeatureclasses, "ElRadioButton_Following_Featureclasses", "Folgende Klassifikationen ...");
  radioButtonAllFeatureclasses->setChecked(true);
  groupBoxFeatureClassesSelect = named(groupBoxFeatureclasses, new QGroupBox, "ElGroupBox_FeatureClasses_Select");
  makeFrameless(groupBoxFeatureClassesSelect);
  struct Class {
    QCheckBox** member;
    const char* name;
    const char* caption;
    QColor colour;
  };
  const Class classes[] = {
      {&checkBoxFcA, "ElCheckBox_FC_A", "A - Verwaltung (Land, Bundesland, ...)", QColor(0x6a, 0x5a, 0xcd)},
      {&checkBoxFcH, "ElCheckBox_FC_H", "H - Gewässer (Fluß, See, ...)", QColor(0x1e, 0x78, 0xc8)},
      {&checkBoxFcLabel, "ElCheckBox_FC_L", "L - Örtlichkeit (Park, Gebiet, ...)", QColor(0x8c, 0x9a, 0x2a)},
      {&checkBoxFcP, "ElCheckBox_FC_P", "P - Wohnplatz (Stadt, Dorf, ...)", QColor(0xc8, 0x32, 0x32)},
      {&checkBoxFcR, "ElCheckBox_FC_R", "R - Infrastruktur (Straße, Schiene, ...)", QColor(0x5a, 0x5a, 0x5a)},
      {&checkBoxFcS, "ElCheckBox_FC_S", "S - Einzelplatz (Stelle, Gebäude, Hof, ...)", QColor(0xb4, 0x5a, 0x14)},
      {&checkBoxFcT, "ElCheckBox_FC_T", "T - Gelände (Berg, Hügel, Felsen, ...)", QColor(0x96, 0x6e, 0x46)},
      {&checkBoxFcU, "ElCheckBox_FC_U", "U - Unterwasser (Graben, ...)", QColor(0x14, 0x3c, 0x78)},
      {&checkBoxFcV, "ElCheckBox_FC_V", "V - Vegetation (Wald, Forst, Heide, ...)", QColor(0x28, 0x8c, 0x3c)},
  };
  {
    auto* grid = new QGridLayout(groupBoxFeatureClassesSelect);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    int r = 0;
    for (const Class& c : classes) {
      *c.member = check(groupBoxFeatureClassesSelect, c.name, c.caption);
      auto* picture = new QLabel(groupBoxFeatureClassesSelect);
      picture->setPixmap(classPicture(c.caption[0], c.colour));
      grid->addWidget(*c.member, r, 0);
      grid->addWidget(picture, r, 1);
      ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* outer = new QVBoxLayout(groupBoxFeatureclasses);
    auto* radios = new QHBoxLayout;
    radios->addWidget(radioButtonAllFeatureclasses);
    radios->addWidget(radioButtonFollowingFeatureclasses);
    radios->addStretch();
    outer->addLayout(radios);
    outer->addWidget(groupBoxFeatureClassesSelect);
  }

  // Other settings.
  groupBoxOther = group("ElGroupBox_Other", "Sonstiges:");
  checkBoxOtherTrim = check(groupBoxOther, "ElCheckBox_Other_Trim", "Ortsbezeichnung ab folgenden Zeichen einkürzen:");
  editOtherTrimChars = named(groupBoxOther, new QLineEdit, "ElEdit_Other_Trim_Chars");
  editOtherTrimChars->setAccessibleName(checkBoxOtherTrim->text());
  checkBoxOtherMaximum =
      check(groupBoxOther, "ElCheckBox_Other_Maximum", "Anzahl Suchergebnisse begrenzen (Max = 1.000):");
  spinEditOtherMaximum = named(groupBoxOther, new QSpinBox, "ElSpinEdit_Other_Maximum");
  spinEditOtherMaximum->setRange(1, 1000);
  spinEditOtherMaximum->setValue(100);
  spinEditOtherMaximum->setAccessibleName(checkBoxOtherMaximum->text());
  checkBoxOtherIsNameRequired = check(groupBoxOther, "ElCheckBox_Other_isNameRequired", "Name erforderlich");
  checkBoxOtherIsNameRequired->setChecked(true);
  {
    auto* grid = new QGridLayout(groupBoxOther);
    grid->addWidget(checkBoxOtherTrim, 0, 0);
    grid->addWidget(editOtherTrimChars, 0, 1);
    grid->addWidget(checkBoxOtherMaximum, 1, 0);
    grid->addWidget(spinEditOtherMaximum, 1, 1, Qt::AlignLeft);
    grid->addWidget(checkBoxOtherIsNameRequired, 2, 0);
    grid->setColumnStretch(2, 1);
    editOtherTrimChars->setMaximumWidth(160);
    spinEditOtherMaximum->setMinimumWidth(80);
  }

  buttonOk = button(this, "ElGraphicButton_OK", "OK");
  buttonOk->setDefault(true);

  // Left: scope, feature classes and the other settings; right: the two lists.
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(groupBoxWhat);
  left->addWidget(groupBoxFeatureclasses);
  left->addWidget(groupBoxOther);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(groupBoxContinents);
  right->addWidget(groupBoxCountries, 1);
  columns->addLayout(left);
  columns->addLayout(right, 1);
  main->addLayout(columns, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(buttonOk);
  main->addLayout(bottom);
}

void TarnavelSettingsDialog::showModal() {
  // The window state is put back before the window appears.
  zel::SettingsStore store(CSettingsDeliverable);
  if (store.readNumber(CParametersKey, "Topmost").value_or(0) != 0) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (store.readNumber(CParametersKey, "State").value_or(0) == 2) setWindowState(Qt::WindowMaximized);
  exec();
}

void TarnavelSettingsDialog::storeControls() {
  zel::SettingsStore store(CSettingsDeliverable);
  for (const StoredControl& c : storedControls()) {
    const std::string key = keyOf(c.name);
    const QString name = QString::fromLatin1(c.name);
    const std::string_view property(c.property);
    if (property == "Text")
      store.writeText(key, c.property, zel::fromQString(findChild<QLineEdit*>(name)->text()));
    else if (property == "Value")
      store.writeNumber(key, c.property, findChild<QSpinBox*>(name)->value());
    else
      store.writeNumber(key, c.property, findChild<QAbstractButton*>(name)->isChecked() ? 1 : 0);
  }
  store.writeNumber(CParametersKey, "State", isMaximized() ? 2 : isMinimized() ? 1 : 0);
  store.writeNumber(CParametersKey, "Topmost", (windowFlags() & Qt::WindowStaysOnTopHint) ? 1 : 0);
  store.commit();
}

void TarnavelSettingsDialog::restoreControls() {
  zel::SettingsStore store(CSettingsDeliverable);
  for (const StoredControl& c : storedControls()) {
    const std::string key = keyOf(c.name);
    const QString name = QString::fromLatin1(c.name);
    const std::string_view property(c.property);
    if (property == "Text") {
      if (auto t = store.readText(key, c.property)) findChild<QLineEdit*>(name)->setText(zel::toQString(*t));
    } else if (auto n = store.readNumber(key, c.property)) {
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

void TarnavelSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  try {
    restoreControls();
    formPersist1Restore();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  try {
    formShow();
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

void TarnavelSettingsDialog::done(int result) {
  // A download still running ends here; its file is not taken.
  httpUrlGrabberCountryInfo->cancel();
  downloadEnded();
  try {
    formClose();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  try {
    storeControls();
  } catch (const std::exception& e) {
    showError(zel::toQString(e.what()));
  }
  QDialog::done(result);
}

void TarnavelSettingsDialog::showError(const QString& text) { zel::ui().message(this, zel::MsgType::Error, text); }

bool TarnavelSettingsDialog::loadList(const char* fileName, bool countries) {
  zel::MemTable& table = countries ? dm_.countryInfo : dm_.continentCodes;
  if (!table.active()) table.open();
  table.emptyTable();
  const std::string file = dataFolder_ + fileName;
  if (!zel::fileExists(file)) return true;
  const std::vector<zel::FieldDef> fields = table.fieldDefs();
  try {
    zel::loadTableFromFile(table, file, dm_.csvTarnavel);
    const char* needed[] = {countries ? "Country" : "ContinentCode", countries ? "ISO" : "ContinentName", "markiert"};
    for (const char* f : needed) table.field(f);
    return true;
  } catch (const std::exception& e) {
    // The list starts empty; its file stays as it is.
    table.close();
    table.setFieldDefs(fields);
    table.open();
    showError(QStringLiteral("Die Datei %1 konnte nicht gelesen werden:\n%2\nSie bleibt unverändert, bis die Liste "
                             "neu erstellt wird.")
                  .arg(zel::toQString(file), zel::tableReadProblem(e)));
    return false;
  }
}

void TarnavelSettingsDialog::formShow() {
  keepCountryFile_ = !loadList(CCountryInfoGnFileName, true);
  fillCountryTree();
  keepContinentFile_ = !loadList(CContinentCodesGnFileName, false);
  fillContinentTree();
}

void TarnavelSettingsDialog::formClose() {
  if (!keepCountryFile_) zel::saveTableToFile(dm_.countryInfo, dataFolder_ + CCountryInfoGnFileName, dm_.csvTarnavel);
  if (!keepContinentFile_)
    zel::saveTableToFile(dm_.continentCodes, dataFolder_ + CContinentCodesGnFileName, dm_.csvTarnavel);
}

void TarnavelSettingsDialog::formPersist1Restore() {
  radioButtonContinentsClick();
  radioButtonCountriesClick();
  radioButtonFeatureclassesClick();
}

void TarnavelSettingsDialog::radioButtonContinentsClick() {
  groupBoxContinentsOptions->setVisible(radioButtonFollowingContinents->isChecked());
}

void TarnavelSettingsDialog::radioButtonCountriesClick() {
  groupBoxCountriesOptions->setVisible(radioButtonFollowingCountries->isChecked());
}

void TarnavelSettingsDialog::radioButtonFeatureclassesClick() {
  groupBoxFeatureClassesSelect->setVisible(radioButtonFollowingFeatureclasses->isChecked());
}

void TarnavelSettingsDialog::fillCountryTree() {
  zel::MemTable& t = dm_.countryInfo;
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
    if (numeric >= 0) item->setData(0, KTagRole, QVariant::fromValue<qlonglong>(t.asInt(row, numeric)));
    item->setData(0, KRowRole, QVariant::fromValue<qulonglong>(row));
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
  treeCountries->setUpdatesEnabled(false);
  treeCountries->clear();
  treeCountries->addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
  treeCountries->setUpdatesEnabled(true);
  filling_ = false;
}

void TarnavelSettingsDialog::fillContinentTree() {
  zel::MemTable& t = dm_.continentCodes;
  if (!t.active()) t.open();
  const int code = t.field("ContinentCode");
  const int name = t.field("ContinentName");
  const int marked = t.field("markiert");
  QList<QTreeWidgetItem*> items;
  for (std::size_t row = 0; row < t.recordCount(); ++row) {
    auto* item = new QTreeWidgetItem(QStringList{zel::toQString(t.asString(row, code) + "-" + t.asString(row, name))});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.asBool(row, marked) ? Qt::Checked : Qt::Unchecked);
    items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a->text(0) < b->text(0); });
  filling_ = true;
  treeContinents->clear();
  treeContinents->addTopLevelItems(items);
  filling_ = false;
}

void TarnavelSettingsDialog::treeCountriesItemChange(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.countryInfo;
  const auto row = item->data(0, KRowRole).toULongLong();
  if (row >= t.recordCount()) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  if (t.asBool(row, t.field("markiert")) != checked) t.set(row, t.field("markiert"), checked);
}

void TarnavelSettingsDialog::treeContinentsItemChange(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.continentCodes;
  const std::string code = zel::fromQString(item->text(0).left(2));
  if (auto row = t.locate(t.field("ContinentCode"), code))
    t.set(*row, t.field("markiert"), item->checkState(0) == Qt::Checked);
}

void TarnavelSettingsDialog::buttonCountriesCreateClick() {
  const std::string file = dataFolder_ + CCountryInfoFileName;
  if (!zel::fileExists(file)) {
    zel::ui().message(this, zel::MsgType::Information,
                      QStringLiteral("Die Datei %1 fehlt noch. Bitte zuerst \"Downloaden\" wählen; die bisherige "
                                     "Länderliste bleibt erhalten.")
                          .arg(zel::toQString(file)));
    return;
  }
  try {
    const std::string conv = countryInfoConv(zel::readFile(file));
    loadCountryInfoConv(dm_.countryInfo, dm_.csvTarnavel, conv);
    zel::writeFileAtomic(dataFolder_ + CCountryInfoConvFileName, conv);
  } catch (const CountryInfoError& e) {
    showError(QStringLiteral("Die Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt erhalten.")
                  .arg(zel::toQString(file), zel::toQString(e.what())));
    return;
  }
  zel::saveTableToFile(dm_.countryInfo, dataFolder_ + CCountryInfoGnFileName, dm_.csvTarnavel);
  keepCountryFile_ = false;
  fillCountryTree();
}

void TarnavelSettingsDialog::buttonCountriesDownloadClick() {
  if (httpUrlGrabberCountryInfo->running()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  const std::string url = countryInfoDownloadUrl();
  if (!httpUrlGrabberCountryInfo->setUrl(url)) {
    showError(QStringLiteral("Die Adresse %1 kann nicht geladen werden (sie muss mit http:// oder https:// "
                             "beginnen).")
                  .arg(zel::toQString(url)));
    return;
  }
  httpUrlGrabberCountryInfo->start();
  buttonCountriesDownload->setEnabled(false);
  buttonCountriesCreate->setEnabled(false);
  progressBarDownload->setRange(0, 0);
  progressBarDownload->setVisible(true);
  labelDownload->setText(QStringLiteral("%1 wird heruntergeladen ...").arg(QString::fromLatin1(CCountryInfoFileName)));
  progressTimer_->start();
}

void TarnavelSettingsDialog::downloadEnded() {
  progressTimer_->stop();
  progressBarDownload->setVisible(false);
  buttonCountriesDownload->setEnabled(true);
  buttonCountriesCreate->setEnabled(true);
}

void TarnavelSettingsDialog::httpUrlGrabberCountryInfoDoneFile(const QByteArray& data) {
  downloadEnded();
  const std::string_view file(data.constData(), static_cast<std::size_t>(data.size()));
  try {
    // Checked before anything is written: a broken file replaces neither the last good
    // download nor the list.
    const std::string conv = countryInfoConv(file);
    loadCountryInfoConv(dm_.countryInfo, dm_.csvTarnavel, conv);
    zel::writeFileAtomic(dataFolder_ + CCountryInfoFileName, file);
    zel::writeFileAtomic(dataFolder_ + CCountryInfoConvFileName, conv);
  } catch (const CountryInfoError& e) {
    labelDownload->setText(QStringLiteral("Download fehlerhaft."));
    showError(QStringLiteral("Die heruntergeladene Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt "
                             "erhalten.")
                  .arg(QString::fromLatin1(CCountryInfoFileName), zel::toQString(e.what())));
    return;
  }
  keepCountryFile_ = false;
  fillCountryTree();
  labelDownload->setText(QStringLiteral("%1 heruntergeladen: %2 Länder.")
                             .arg(QString::fromLatin1(CCountryInfoFileName))
                             .arg(dm_.countryInfo.recordCount()));
}

void TarnavelSettingsDialog::httpUrlGrabberCountryInfoError(const QString& message, int) {
  downloadEnded();
  labelDownload->setText(QStringLiteral("Download fehlgeschlagen."));
  showError(QStringLiteral("Der Download von %1 ist fehlgeschlagen:\n%2\nDie bisherige Länderliste bleibt erhalten.")
                .arg(QString::fromLatin1(CCountryInfoFileName), message));
}

void TarnavelSettingsDialog::buttonContinentsCreateClick() {
  zel::MemTable& t = dm_.continentCodes;
  if (!t.active()) t.open();
  t.emptyTable();
  // Each continent goes before the one added last, so the table lists them backwards.
  static const std::pair<const char*, const char*> continents[] = {
      {"SA", "Südamerika"}, {"OC", "Ozeanien"}, {"NA", "Nordamerika"},
      {"EU", "Europa"},     {"AS", "Asien"},    {"AF", "Afrika"},
  };
  for (const auto& [code, name] : continents) {
    const std::size_t row = t.appendRecord();
    t.set(row, t.field("ContinentCode"), std::string(code));
    t.set(row, t.field("ContinentName"), std::string(name));
    t.set(row, t.field("markiert"), false);
  }
  zel::saveTableToFile(t, dataFolder_ + CContinentCodesGnFileName, dm_.csvTarnavel);
  keepContinentFile_ = false;
  fillContinentTree();
  // The list often looks as before (six continents, none marked): the user is told what
  // happened and that, unlike the country list, it needs no downloaded file.
  zel::ui().message(this, zel::MsgType::Information,
                    QStringLiteral("Die Kontinentenliste wurde neu erstellt: %1 Kontinente, keiner markiert. Sie "
                                   "ist fest vorgegeben und braucht keine heruntergeladene Datei.")
                        .arg(t.recordCount()));
}

}  // namespace Tarnavel
