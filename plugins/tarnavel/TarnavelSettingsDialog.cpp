/*
 * The Tarnavel settings window, with German captions. Its controls are tied to the stored settings
 * through a FormPersist: they are restored in setVisible before the window appears and stored in
 * done. The continent and country lists are read from their files in the data folder when the
 * window is shown, and written back when it closes. The country list can be rebuilt from a kept or
 * freshly downloaded country file through the CountryInfo routines; a UrlGrabber runs the
 * download, and a timer polls its progress. The flags keepCountryFile_ and keepContinentFile_ stop
 * an unreadable list file from being overwritten by an empty list. The flag filling_ stops tree
 * filling from writing marks back into the tables.
 */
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
#include "platform/BusyCursor.h"
#include "platform/FileUtil.h"
#include "platform/FormPersist.h"
#include "platform/Guard.h"
#include "platform/DamagedTable.h"
#include "platform/MemTable.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "platform/WindowSize.h"
#include "plugins/tarnavel/UrlGrabber.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

namespace {

// The trees are sorted for display, so an item's position is not its record; RowRole is how
// markCountry finds the record of a ticked row again.
constexpr int TagRole = Qt::UserRole;      // ISO-Numeric of a country
constexpr int RowRole = Qt::UserRole + 1;  // its record in the country list

// The object names given here are also the names queryTemplate reads the stored settings under,
// for example "ElRadioButton_What_q", so renaming a control changes which setting a search uses.
template <class W>
W* named(QWidget* parent, W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  // A widget created without a parent gets one later, when it is added to a layout.
  if (parent) widget->setParent(parent);
  return widget;
}

QRadioButton* radio(QWidget* parent, const char* name, const char* caption) {
  return named(parent, new QRadioButton(QString::fromUtf8(caption)), name);
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption) {
  return named(parent, new QCheckBox(QString::fromUtf8(caption)), name);
}

QGroupBox* group(QWidget* parent, const char* name, const char* caption) {
  return named(parent, new QGroupBox(QString::fromUtf8(caption)), name);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
  return named(parent, new QPushButton(QString::fromUtf8(caption)), name);
}

// A list with one column and a tick box in each row.
QTreeWidget* listTree(QWidget* parent, const char* name, const char* column) {
  auto* t = named(parent, new QTreeWidget, name);
  t->setColumnCount(1);
  t->setHeaderLabels({QString::fromUtf8(column)});
  // A flat list of ticked rows needs no expand markers; uniform row heights keep the long country
  // list quick to lay out.
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  // The column caption doubles as the accessible name, since the list has no separate label.
  t->setAccessibleName(QString::fromUtf8(column));
  return t;
}

// The two choices of a restriction side by side: all, or the following ones.
QHBoxLayout* radioRow(QRadioButton* all, QRadioButton* following) {
  auto* radios = new QHBoxLayout;
  radios->addWidget(all);
  radios->addWidget(following);
  // The stretch keeps both choices at the left edge instead of spreading them over the group's
  // width.
  radios->addStretch();
  return radios;
}

// The small picture beside a feature class: a coloured tile with the class letter.
QPixmap classPicture(char letter, const QColor& colour) {
  // The pixmap is made at the screen's pixel ratio, so the 18×18 logical tile stays sharp on
  // high-density screens. For example, at ratio 2 it has 36×36 pixels.
  const qreal ratio = qApp->devicePixelRatio();
  QPixmap pm(QSize(18, 18) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The tile leaves a one-pixel margin on every side of the 18×18 picture.
  p.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(1, 1, 16, 16), Qt::AlignCenter, QString(QChar::fromLatin1(letter)));
  return pm;
}

// A group's layout, close enough for every list shown at once on a small screen.
template <class L>
L* groupLayout(QGroupBox* box) {
  // Margins and spacing are tighter than the style's defaults, so all groups fit on a small screen
  // at once.
  auto* layout = new L(box);
  layout->setContentsMargins(8, 4, 8, 6);
  layout->setSpacing(3);
  return layout;
}

// A group without a frame: it only holds its controls.
void makeFrameless(QGroupBox* box) {
  box->setFlat(true);
  // The selector names this box alone, so the style does not spread to the group boxes or controls
  // inside it.
  box->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: none; margin: 0; padding: 0; }").arg(box->objectName()));
}

}  // namespace

// The order matters. The controls must exist before connectControls and keepSettings refer to
// them, and the grabber and timer must exist before connectControls connects their signals.
TarnavelSettingsDialog::TarnavelSettingsDialog(PlaceTables& dm, const std::string& dataFolder, QWidget* owner)
    : QDialog(owner), dm_(dm), dataFolder_(dataFolder) {
  // This is the same name as ParametersKey, the settings key the window's state is kept under.
  setObjectName(QStringLiteral("F_Parameters"));
  setWindowTitle(QStringLiteral("Parameter"));
  setModal(true);
  buildControls();

  countryFileGrabber_ = new UrlGrabber(this);
  countryFileGrabber_->setObjectName(QStringLiteral("JvHttpUrlGrabber_countryInfo"));
  progressTimer_ = new QTimer(this);
  // The download's progress is polled every 100 ms while it runs; the timer is stopped in
  // downloadEnded.
  progressTimer_->setInterval(100);
  connectControls();
  keepSettings();
}

TarnavelSettingsDialog::~TarnavelSettingsDialog() = default;

// Connects each control's signal to its handler.
void TarnavelSettingsDialog::connectControls() {
  // Every handler runs under one guard: an error is shown, the window stays open.
  for (QRadioButton* chosen : {chosenContinentsButton_, chosenCountriesButton_, chosenClassesButton_})
    connect(chosen, &QRadioButton::toggled, this, zel::guardedSlot(this, [this] { showChosenRestrictions(); }));
  // itemChanged also fires when the trees are filled; the handlers ignore those calls while
  // filling_ is set.
  connect(countryTree_, &QTreeWidget::itemChanged, this,
          zel::guardedSlot(this, [this](QTreeWidgetItem* item, int column) { markCountry(item, column); }));
  connect(continentTree_, &QTreeWidget::itemChanged, this,
          zel::guardedSlot(this, [this](QTreeWidgetItem* item, int column) { markContinent(item, column); }));
  connect(rebuildCountriesButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { rebuildCountryList(); }));
  connect(downloadButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { downloadCountryFile(); }));
  connect(rebuildContinentsButton_, &QPushButton::clicked, this,
          zel::guardedSlot(this, [this] { rebuildContinentList(); }));
  // A finished or failed download arrives here only if done() has not cancelled it first.
  connect(countryFileGrabber_, &UrlGrabber::done, this,
          zel::guardedSlot(this, [this](const QByteArray& data) { takeDownloadedCountryFile(data); }));
  connect(countryFileGrabber_, &UrlGrabber::failed, this,
          zel::guardedSlot(this, [this](const QString& message, int) { reportFailedDownload(message); }));
  // OK only accepts the dialog; saving the lists and the settings happens in done().
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  // This is the only handler without a guard; it only reads the grabber's counters and sets the
  // progress bar.
  connect(progressTimer_, &QTimer::timeout, this, [this] { showDownloadProgress(); });
}

// Registers every control whose state is stored: the window state, the check state of each radio
// button and check box, the trim characters, and the result limit. The limit is read and written
// through the two lambdas, under the value name "Value", which queryTemplate also reads. The
// persist object is owned by the window; save and restore are called from storeControls and
// setVisible.
void TarnavelSettingsDialog::keepSettings() {
  settingsPersist_ = new zel::FormPersist(ParametersKey, SettingsDeliverable, this);
  zel::FormPersist& p = *settingsPersist_;
  p.windowState(this).checked(allCountriesButton_).checked(chosenCountriesButton_);
  for (QCheckBox* c : featureClassChecks_) p.checked(c);
  p.checked(placeNameButton_)
      .checked(exactNameButton_)
      .checked(anyPlaceKindButton_)
      .checked(trimCheck_)
      .checked(allClassesButton_)
      .checked(chosenClassesButton_)
      .checked(resultLimitCheck_)
      .checked(nameStartButton_)
      .checked(allContinentsButton_)
      .checked(chosenContinentsButton_)
      .checked(nameRequiredCheck_)
      .text(trimCharactersEdit_)
      .number(
          resultLimitEdit_, "Value", [this] { return resultLimitEdit_->value(); },
          [this](int v) { resultLimitEdit_->setValue(v); });
}

void TarnavelSettingsDialog::buildControls() {
  QGroupBox* scope = buildScopeGroup();
  QGroupBox* continents = buildContinentGroup();
  QGroupBox* countries = buildCountryGroup();
  QGroupBox* classes = buildClassGroup();
  QGroupBox* other = buildOtherGroup();
  okButton_ = named(this, new QPushButton(QStringLiteral("OK")), "ElGraphicButton_OK");
  // Being the default button, OK also answers the Enter key in the window's edits.
  okButton_->setDefault(true);

  // Left: scope, feature classes and the other settings; right: the two lists.
  auto* main = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(scope);
  left->addWidget(classes);
  left->addWidget(other);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(continents);
  // The country list takes the spare height; the continent list has a fixed height.
  right->addWidget(countries, 1);
  columns->addLayout(left);
  columns->addLayout(right, 1);
  main->addLayout(columns, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(okButton_);
  main->addLayout(bottom);
}

QGroupBox* TarnavelSettingsDialog::buildScopeGroup() {
  QGroupBox* box = group(this, "ElGroupBox_What", "Suchumfang:");
  // The longest choice on two lines: on one it made the window wider than a small screen.
  anyPlaceKindButton_ = radio(box, "ElRadioButton_What_q",
                              "Suche nach allen Arten von Orten: Ortsnamen, Ländernamen,\n"
                              "administrative Orte (z.B. Landkreise), ...");
  placeNameButton_ = radio(box, "ElRadioButton_What_name", "Suche nur nach Ortsnamen");
  exactNameButton_ = radio(box, "ElRadioButton_What_name_equals", "Suche nach dem exakten Ortsnamen");
  nameStartButton_ = radio(box, "ElRadioButton_What_name_startsWith",
                           "Suche nach allen Arten von Orten, die mit dem Suchwert beginnen");
  // These defaults hold when nothing is stored, and they are what Define_Parameters stores when it
  // resets the settings without showing the window.
  anyPlaceKindButton_->setChecked(true);
  auto* layout = groupLayout<QVBoxLayout>(box);
  for (QWidget* w : {anyPlaceKindButton_, placeNameButton_, exactNameButton_, nameStartButton_}) layout->addWidget(w);
  return box;
}

QGroupBox* TarnavelSettingsDialog::buildContinentGroup() {
  QGroupBox* box = group(this, "ElGroupBox_Continents", "Kontinentenauswahl:");
  allContinentsButton_ = radio(box, "ElRadioButton_All_Continents", "alle Kontinente");
  chosenContinentsButton_ = radio(box, "ElRadioButton_Following_Continents", "Folgende Kontinente ...");
  allContinentsButton_->setChecked(true);
  continentGroup_ = named(box, new QGroupBox, "ElGroupBox_Continents_Options");
  makeFrameless(continentGroup_);
  continentTree_ = listTree(continentGroup_, "ElXTree_Continents", "Kontinente");
  // Room for the six continents without scrolling.
  {
    // A throw-away row with a tick box gives the height of a real row, for example 20 px. The
    // tree's height is then the header plus six rows, plus both frames and 2 px. With a 24 px
    // header and a 1 px frame that is 24 + 120 + 2 + 2 = 148 px.
    QTreeWidgetItem probe(QStringList{QStringLiteral("EU")});
    probe.setCheckState(0, Qt::Unchecked);
    continentTree_->addTopLevelItem(&probe);
    const int row = continentTree_->sizeHintForRow(0);
    // The probe lives on the stack, so it must be taken out of the tree before it goes out of
    // scope; otherwise the tree would keep a dangling item.
    continentTree_->takeTopLevelItem(0);
    continentTree_->setFixedHeight(continentTree_->header()->sizeHint().height() + 6 * row +
                                   2 * continentTree_->frameWidth() + 2);
  }
  rebuildContinentsButton_ =
      button(continentGroup_, "ElGraphicButton_Continents_Create", "Kontinentenliste neu erstellen");
  auto* choice = new QVBoxLayout(continentGroup_);
  choice->setContentsMargins(0, 0, 0, 0);
  choice->addWidget(continentTree_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(rebuildContinentsButton_);
  choice->addLayout(row);
  auto* outer = groupLayout<QVBoxLayout>(box);
  outer->addLayout(radioRow(allContinentsButton_, chosenContinentsButton_));
  outer->addWidget(continentGroup_);
  // The list appears only while "Folgende Kontinente ..." is chosen; showChosenRestrictions
  // switches this.
  continentGroup_->setVisible(false);
  return box;
}

QGroupBox* TarnavelSettingsDialog::buildCountryGroup() {
  QGroupBox* box = group(this, "ElGroupBox_Countries", "Länderauswahl:");
  allCountriesButton_ = radio(box, "ElRadioButton_All_Countries", "alle Länder");
  chosenCountriesButton_ = radio(box, "ElRadioButton_Following_Countries", "Folgende Länder ...");
  allCountriesButton_->setChecked(true);
  countryGroup_ = named(box, new QGroupBox, "ElGroupBox_Countries_Options");
  makeFrameless(countryGroup_);
  countryTree_ = listTree(countryGroup_, "ElXTree_Countries", "Länder");
  // The minimum size keeps a few countries readable even when the window is as small as the screen
  // allows.
  countryTree_->setMinimumHeight(150);
  countryTree_->setMinimumWidth(230);
  rebuildCountriesButton_ = button(countryGroup_, "ElGraphicButton_Countries_Create", "Länderliste neu erstellen");
  downloadButton_ = button(countryGroup_, "ElGraphicButton_Countries_Download", "Downloaden");
  downloadButton_->setToolTip(
      QStringLiteral("Lädt die Datei countryInfo.txt von der Web-Seite des Tarnavel-Dienstes herunter"));
  downloadProgress_ = named(countryGroup_, new QProgressBar, "ProgressBar_Download");
  downloadProgress_->setTextVisible(false);
  // The progress bar stays hidden until a download starts and is hidden again in downloadEnded.
  downloadProgress_->setVisible(false);
  downloadProgress_->setAccessibleName(QStringLiteral("Fortschritt des Downloads"));
  downloadResultLabel_ = named(countryGroup_, new QLabel, "Label_Download");
  downloadResultLabel_->setWordWrap(true);
  auto* choice = new QVBoxLayout(countryGroup_);
  choice->setContentsMargins(0, 0, 0, 0);
  choice->addWidget(countryTree_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(rebuildCountriesButton_);
  row->addWidget(downloadButton_);
  choice->addLayout(row);
  choice->addWidget(downloadProgress_);
  choice->addWidget(downloadResultLabel_);
  auto* outer = groupLayout<QVBoxLayout>(box);
  outer->addLayout(radioRow(allCountriesButton_, chosenCountriesButton_));
  outer->addWidget(countryGroup_, 1);
  outer->addStretch(0);
  return box;
}

QGroupBox* TarnavelSettingsDialog::buildClassGroup() {
  QGroupBox* box = group(this, "ElGroupBox_Featureclasses", "Klassifikation(en):");
  allClassesButton_ = radio(box, "ElRadioButton_All_Featureclasses", "alle Klassifikationen");
  chosenClassesButton_ = radio(box, "ElRadioButton_Following_Featureclasses", "Folgende Klassifikationen ...");
  allClassesButton_->setChecked(true);
  classGroup_ = named(box, new QGroupBox, "ElGroupBox_FeatureClasses_Select");
  makeFrameless(classGroup_);
  struct FeatureClass {
    const char* name;
    const char* caption;
    QColor colour;
  };
  // The first character of each caption is the class letter drawn on its tile. The names end in
  // the same letters, in the same order, that queryTemplate checks.
  const FeatureClass classes[] = {
      {"ElCheckBox_FC_A", "A - Verwaltung (Land, Bundesland, ...)", QColor(0x6a, 0x5a, 0xcd)},
      {"ElCheckBox_FC_H", "H - Gewässer (Fluß, See, ...)", QColor(0x1e, 0x78, 0xc8)},
      {"ElCheckBox_FC_L", "L - Örtlichkeit (Park, Gebiet, ...)", QColor(0x8c, 0x9a, 0x2a)},
      {"ElCheckBox_FC_P", "P - Wohnplatz (Stadt, Dorf, ...)", QColor(0xc8, 0x32, 0x32)},
      {"ElCheckBox_FC_R", "R - Infrastruktur (Straße, Schiene, ...)", QColor(0x5a, 0x5a, 0x5a)},
      {"ElCheckBox_FC_S", "S - Einzelplatz (Stelle, Gebäude, Hof, ...)", QColor(0xb4, 0x5a, 0x14)},
      {"ElCheckBox_FC_T", "T - Gelände (Berg, Hügel, Felsen, ...)", QColor(0x96, 0x6e, 0x46)},
      {"ElCheckBox_FC_U", "U - Unterwasser (Graben, ...)", QColor(0x14, 0x3c, 0x78)},
      {"ElCheckBox_FC_V", "V - Vegetation (Wald, Forst, Heide, ...)", QColor(0x28, 0x8c, 0x3c)},
  };
  auto* grid = new QGridLayout(classGroup_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  // The compiler checks that the table and featureClassChecks_ have the same length, so the loop
  // fills every check box and never reads past the table.
  static_assert(sizeof(classes) / sizeof(classes[0]) == std::tuple_size_v<decltype(featureClassChecks_)>);
  for (std::size_t r = 0; r < featureClassChecks_.size(); ++r) {
    const FeatureClass& c = classes[r];
    featureClassChecks_[r] = check(classGroup_, c.name, c.caption);
    auto* picture = new QLabel(classGroup_);
    picture->setPixmap(classPicture(c.caption[0], c.colour));
    grid->addWidget(featureClassChecks_[r], int(r), 0);
    grid->addWidget(picture, int(r), 1);
  }
  // The empty stretching third column keeps the check boxes and tiles at the left.
  grid->setColumnStretch(2, 1);
  auto* outer = groupLayout<QVBoxLayout>(box);
  outer->addLayout(radioRow(allClassesButton_, chosenClassesButton_));
  outer->addWidget(classGroup_);
  return box;
}

QGroupBox* TarnavelSettingsDialog::buildOtherGroup() {
  QGroupBox* box = group(this, "ElGroupBox_Other", "Sonstiges:");
  trimCheck_ = check(box, "ElCheckBox_Other_Trim", "Ortsbezeichnung ab folgenden Zeichen einkürzen:");
  trimCharactersEdit_ = named(box, new QLineEdit, "ElEdit_Other_Trim_Chars");
  trimCharactersEdit_->setAccessibleName(trimCheck_->text());
  resultLimitCheck_ = check(box, "ElCheckBox_Other_Maximum", "Anzahl Suchergebnisse begrenzen (Max = 1.000):");
  resultLimitEdit_ = named(box, new QSpinBox, "ElSpinEdit_Other_Maximum");
  // The range matches the maximum of 1,000 named in the caption; when the check box is off,
  // queryTemplate asks for 1000 rows anyway.
  resultLimitEdit_->setRange(1, 1000);
  resultLimitEdit_->setValue(100);
  resultLimitEdit_->setAccessibleName(resultLimitCheck_->text());
  nameRequiredCheck_ = check(box, "ElCheckBox_Other_isNameRequired", "Name erforderlich");
  // Checked by default, so a stored default asks the service for results that have a name.
  nameRequiredCheck_->setChecked(true);
  auto* grid = groupLayout<QGridLayout>(box);
  grid->addWidget(trimCheck_, 0, 0);
  grid->addWidget(trimCharactersEdit_, 0, 1);
  grid->addWidget(resultLimitCheck_, 1, 0);
  grid->addWidget(resultLimitEdit_, 1, 1, Qt::AlignLeft);
  grid->addWidget(nameRequiredCheck_, 2, 0);
  grid->setColumnStretch(2, 1);
  trimCharactersEdit_->setMaximumWidth(160);
  resultLimitEdit_->setMinimumWidth(80);
  return box;
}

// Define_Parameters calls this without showing the window, which writes the built-in defaults over
// the stored settings.
void TarnavelSettingsDialog::storeControls() { settingsPersist_->save(); }

void TarnavelSettingsDialog::setVisible(bool visible) {
  // Restored before the window appears: a shown window cannot take the stored stays-on-top
  // flag without being hidden again.
  if (visible && !isVisible()) {
    // The window is not visible yet here, so showChosenRestrictions only shows or hides the groups
    // and does not resize; showEvent sizes the window afterwards.
    zel::guarded(this, [this] {
      settingsPersist_->restore();
      showChosenRestrictions();
    });
  }
  QDialog::setVisible(visible);
}

void TarnavelSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as the window system restoring the window, does not reload the lists
  // or move the window.
  if (event->spontaneous()) return;
  // The guard reports a list that cannot be loaded but still lets the window appear.
  zel::guarded(this, [this] { loadLists(); });
  // Sized for the groups the restored choices show, centred on the screen.
  if (!isMaximized()) {
    fitToChoices();
    QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    // The window is centred on the owner's screen when it has an owner, otherwise on its own
    // screen.
    if (screen) move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  }
}

void TarnavelSettingsDialog::fitToChoices() {
  // The groups whose controls were shown or hidden lay themselves out first.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout()->invalidate();
  layout()->activate();
  const QSize designed = layout()->totalSizeHint();
  zel::resizeWithinScreen(this, designed.width(), designed.height());
}

void TarnavelSettingsDialog::done(int result) {
  // A download still running ends here; its file is not taken.
  countryFileGrabber_->cancel();
  downloadEnded();
  // Each step has its own guard, so a list that fails to save still lets the settings be stored
  // and the dialog close.
  zel::guarded(this, [this] { saveLists(); });
  zel::guarded(this, [this] { storeControls(); });
  QDialog::done(result);
}

void TarnavelSettingsDialog::showError(const QString& text) { zel::ui().message(this, zel::MsgType::Error, text); }

// Returns false only when the list's file exists but cannot be read or lacks a needed column. A
// missing file leaves an empty list and returns true.
bool TarnavelSettingsDialog::loadList(ListKind list) {
  const bool countries = list == ListKind::Countries;
  zel::MemTable& table = countries ? dm_.countryInfo : dm_.continentCodes;
  if (!table.active()) table.open();
  table.emptyTable();
  const std::string file = dataFolder_ + (countries ? CountryListFileName : ContinentListFileName);
  if (!zel::fileExists(file)) return true;
  // The field definitions are saved first, because reading the file may replace the table's
  // structure; after a failure they are put back.
  const std::vector<zel::FieldDef> fields = table.fieldDefs();
  try {
    zel::loadTableFromFile(table, file, dm_.listFormat);
    const char* needed[] = {countries ? "Country" : "ContinentCode", countries ? "ISO" : "ContinentName", "markiert"};
    // Only the lookup's check matters: a column that is missing throws, and the file then counts
    // as unreadable.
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

void TarnavelSettingsDialog::loadLists() {
  // An unreadable file is kept untouched: saveLists skips it, so the empty list shown instead does
  // not overwrite it.
  keepCountryFile_ = !loadList(ListKind::Countries);
  fillCountryTree();
  keepContinentFile_ = !loadList(ListKind::Continents);
  fillContinentTree();
}

void TarnavelSettingsDialog::saveLists() {
  // A list is written back only when it came from a readable file or has been rebuilt since.
  if (!keepCountryFile_) zel::saveTableToFile(dm_.countryInfo, dataFolder_ + CountryListFileName, dm_.listFormat);
  if (!keepContinentFile_)
    zel::saveTableToFile(dm_.continentCodes, dataFolder_ + ContinentListFileName, dm_.listFormat);
}

void TarnavelSettingsDialog::showChosenRestrictions() {
  continentGroup_->setVisible(chosenContinentsButton_->isChecked());
  countryGroup_->setVisible(chosenCountriesButton_->isChecked());
  classGroup_->setVisible(chosenClassesButton_->isChecked());
  // A shown window takes the size of what its choices show, larger or smaller again, and
  // stays on the screen where it grew past its edge.
  if (isVisible() && !isMaximized()) {
    fitToChoices();
    zel::keepOnScreen(this);
  }
}

void TarnavelSettingsDialog::fillCountryTree() {
  zel::MemTable& t = dm_.countryInfo;
  if (!t.active()) t.open();
  const int country = t.field("Country");
  // fieldIndex gives -1 when the column is missing, so TagRole is set only for lists that have
  // ISO-Numeric.
  const int numeric = t.fieldIndex("ISO-Numeric");
  const int marked = t.field("markiert");
  std::vector<QTreeWidgetItem*> items;
  items.reserve(t.recordCount());
  for (std::size_t row = 0; row < t.recordCount(); ++row) {
    auto* item = new QTreeWidgetItem(QStringList{zel::toQString(t.asString(row, country))});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.asBool(row, marked) ? Qt::Checked : Qt::Unchecked);
    if (numeric >= 0) item->setData(0, TagRole, QVariant::fromValue<qlonglong>(t.asInt(row, numeric)));
    // The record index is kept so that the tick can be written back after sorting.
    item->setData(0, RowRole, QVariant::fromValue<qulonglong>(row));
    items.push_back(item);
  }
  // Checked countries first, each part by name in the user's notation, letter case ignored.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The sort is stable, so rows that compare equal keep their record order. For example, a ticked
  // "Schweiz" comes before an unticked "Deutschland", and "belgien" sorts with "Belgien".
  std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    const bool ca = a->checkState(0) == Qt::Checked, cb = b->checkState(0) == Qt::Checked;
    if (ca != cb) return ca;
    return collator.compare(a->text(0), b->text(0)) < 0;
  });
  // Clearing and adding items emits itemChanged; filling_ stops markCountry from writing those
  // changes into the table, and turning off updates avoids one repaint per country.
  filling_ = true;
  countryTree_->setUpdatesEnabled(false);
  countryTree_->clear();
  countryTree_->addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
  countryTree_->setUpdatesEnabled(true);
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
    // The text is code, "-", then name, for example "EU-Europa"; markContinent takes its first two
    // characters as the code.
    auto* item = new QTreeWidgetItem(QStringList{zel::toQString(t.asString(row, code) + "-" + t.asString(row, name))});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, t.asBool(row, marked) ? Qt::Checked : Qt::Unchecked);
    items.push_back(item);
  }
  // Text order begins with the two-letter code, so the continents are listed by code.
  std::stable_sort(items.begin(), items.end(),
                   [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return a->text(0) < b->text(0); });
  filling_ = true;
  continentTree_->clear();
  continentTree_->addTopLevelItems(items);
  filling_ = false;
}

void TarnavelSettingsDialog::markCountry(QTreeWidgetItem* item, int column) {
  // Changes made while filling, and changes in any column other than the tick column, are ignored.
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.countryInfo;
  const auto row = item->data(0, RowRole).toULongLong();
  // A row index past the table's end is ignored instead of being written.
  if (row >= t.recordCount()) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  // The mark is written only when it differs, so a tick that did not change leaves the record
  // untouched.
  if (t.asBool(row, t.field("markiert")) != checked) t.set(row, t.field("markiert"), checked);
}

void TarnavelSettingsDialog::markContinent(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  zel::MemTable& t = dm_.continentCodes;
  // For "EU-Europa" the code is "EU"; when no record has that code, nothing is marked.
  const std::string code = zel::fromQString(item->text(0).left(2));
  if (auto row = t.locate(t.field("ContinentCode"), code))
    t.set(*row, t.field("markiert"), item->checkState(0) == Qt::Checked);
}

void TarnavelSettingsDialog::rebuildCountryList() {
  // The list is rebuilt from the country file kept from the last download, not from the network.
  const std::string file = dataFolder_ + CountryInfoFileName;
  if (!zel::fileExists(file)) {
    zel::ui().message(this, zel::MsgType::Information,
                      QStringLiteral("Die Datei %1 fehlt noch. Bitte zuerst \"Downloaden\" wählen; die bisherige "
                                     "Länderliste bleibt erhalten.")
                          .arg(zel::toQString(file)));
    return;
  }
  try {
    const std::string conv = countryInfoConv(zel::readFile(file));
    // The conversion and the check come before anything is written: a faulty file leaves both the
    // list and the converted file as they were.
    loadCountryInfoConv(dm_.countryInfo, dm_.listFormat, conv);
    zel::writeFileAtomic(dataFolder_ + CountryInfoConvFileName, conv);
  } catch (const CountryInfoError& e) {
    showError(QStringLiteral("Die Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt erhalten.")
                  .arg(zel::toQString(file), zel::toQString(e.what())));
    return;
  }
  // The rebuilt list is written at once and its file is no longer protected, so saveLists also
  // writes it when the window closes.
  zel::saveTableToFile(dm_.countryInfo, dataFolder_ + CountryListFileName, dm_.listFormat);
  keepCountryFile_ = false;
  fillCountryTree();
}

void TarnavelSettingsDialog::downloadCountryFile() {
  // A second click while a download runs starts nothing.
  if (countryFileGrabber_->running()) return;
  const zel::BusyCursor busy;
  const std::string url = countryInfoDownloadUrl();
  if (!countryFileGrabber_->setUrl(url)) {
    showError(QStringLiteral("Die Adresse %1 kann nicht geladen werden (sie muss mit http:// oder https:// "
                             "beginnen).")
                  .arg(zel::toQString(url)));
    return;
  }
  countryFileGrabber_->start();
  // Both buttons stay disabled until downloadEnded, so the list cannot be rebuilt from an old file
  // while a new one arrives.
  downloadButton_->setEnabled(false);
  rebuildCountriesButton_->setEnabled(false);
  // A range of 0 to 0 shows a busy bar until the size is known.
  downloadProgress_->setRange(0, 0);
  downloadProgress_->setVisible(true);
  downloadResultLabel_->setText(
      QStringLiteral("%1 wird heruntergeladen ...").arg(QString::fromLatin1(CountryInfoFileName)));
  progressTimer_->start();
}

void TarnavelSettingsDialog::showDownloadProgress() {
  const auto total = countryFileGrabber_->total();
  const auto received = countryFileGrabber_->received();
  if (total == 0) {
    downloadProgress_->setRange(0, 0);  // size not known yet: busy
  } else {
    // The maximum is capped at 2^30, so it always fits in an int.
    downloadProgress_->setRange(0, static_cast<int>(std::min<std::uint64_t>(total, 1u << 30)));
    downloadProgress_->setValue(static_cast<int>(std::min(received, total)));
  }
}

void TarnavelSettingsDialog::downloadEnded() {
  // This runs after success, failure and cancellation alike, so the controls always return to
  // their idle state.
  progressTimer_->stop();
  downloadProgress_->setVisible(false);
  downloadButton_->setEnabled(true);
  rebuildCountriesButton_->setEnabled(true);
}

void TarnavelSettingsDialog::takeDownloadedCountryFile(const QByteArray& data) {
  downloadEnded();
  const std::string_view file(data.constData(), static_cast<std::size_t>(data.size()));
  try {
    // Checked before anything is written: a broken file replaces neither the last good
    // download nor the list.
    const std::string conv = countryInfoConv(file);
    loadCountryInfoConv(dm_.countryInfo, dm_.listFormat, conv);
    // The raw file is written before its converted form, and each write is atomic, so a failed
    // write leaves the earlier file whole.
    zel::writeFileAtomic(dataFolder_ + CountryInfoFileName, file);
    zel::writeFileAtomic(dataFolder_ + CountryInfoConvFileName, conv);
  } catch (const CountryInfoError& e) {
    downloadResultLabel_->setText(QStringLiteral("Download fehlerhaft."));
    showError(QStringLiteral("Die heruntergeladene Datei %1 ist fehlerhaft: %2\nDie bisherige Länderliste bleibt "
                             "erhalten.")
                  .arg(QString::fromLatin1(CountryInfoFileName), zel::toQString(e.what())));
    return;
  }
  // The new list has replaced the table's records but is written only when the window closes,
  // through saveLists.
  keepCountryFile_ = false;
  fillCountryTree();
  downloadResultLabel_->setText(QStringLiteral("%1 heruntergeladen: %2 Länder.")
                                    .arg(QString::fromLatin1(CountryInfoFileName))
                                    .arg(dm_.countryInfo.recordCount()));
}

void TarnavelSettingsDialog::reportFailedDownload(const QString& message) {
  downloadEnded();
  // The label keeps the result visible after the message box has been closed.
  downloadResultLabel_->setText(QStringLiteral("Download fehlgeschlagen."));
  showError(QStringLiteral("Der Download von %1 ist fehlgeschlagen:\n%2\nDie bisherige Länderliste bleibt erhalten.")
                .arg(QString::fromLatin1(CountryInfoFileName), message));
}

void TarnavelSettingsDialog::rebuildContinentList() {
  zel::MemTable& t = dm_.continentCodes;
  if (!t.active()) t.open();
  // Rebuilding drops every mark set in the continent list.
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
  // The list is written at once and its file is no longer protected, even if the earlier file
  // could not be read.
  zel::saveTableToFile(t, dataFolder_ + ContinentListFileName, dm_.listFormat);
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
