#include "kml/gui/StylesDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "kml/library/QuenloLibrary.h"
#include "kml/styles/StyleFiles.h"
#include "kml/gui/StyleWidgets.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "shared/ProxyProperties.h"

namespace {

constexpr int NameRole = Qt::UserRole;  // the bytes of a list entry as the file holds them

QString toScreen(const std::string& bytes) { return zel::toQString(bytes); }
std::string fromScreen(const QString& text) { return zel::fromQString(text); }

std::string itemBytes(const QListWidgetItem* item) { return item->data(NameRole).toByteArray().toStdString(); }

void addItem(QListWidget* list, const std::string& bytes) {
  auto* item = new QListWidgetItem(toScreen(bytes), list);
  item->setData(NameRole, QByteArray::fromStdString(bytes));
}

// The selected entry of a list, or null.
QListWidgetItem* selectedItem(const QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// Values of a style section in the order they are written.
struct StyleSectionValues {
  std::string href;
  double iconScale = 1;
  int iconOpacity = 100;
  int colorKind = 0;  // 1, 2 or 3; 0 writes neither colour-kind key
  KmlColor kindColor = 0xFFFFFF;
  double hotSpotX = 0;
  double hotSpotY = 0;
  KmlColor labelColor = 0;
  double labelScale = 1;
  int labelOpacity = 100;
  KmlColor balloonBgColor = 0;
  int balloonOpacity = 100;
  KmlColor balloonTextColor = 0;
  std::string balloonText;
};

// Replaces the section with the values; the keys go in their fixed order.
void writeStyleSection(zel::IniFile& ini, const std::string& name, const StyleSectionValues& v) {
  ini.eraseSection(name);
  ini.writeString(name, StyleKey::IconHref, v.href);
  ini.writeFloat(name, StyleKey::IconScale, v.iconScale);
  ini.writeInteger(name, StyleKey::IconOpacity, v.iconOpacity);
  if (v.colorKind >= 1 && v.colorKind <= 3) {
    ini.writeInteger(name, StyleKey::IconColorKind, v.colorKind);
    ini.writeInteger(name, StyleKey::IconKindColor, v.colorKind == 3 ? v.kindColor : 0xFFFFFF);
  }
  ini.writeFloat(name, StyleKey::IconHotSpotX, v.hotSpotX);
  ini.writeFloat(name, StyleKey::IconHotSpotY, v.hotSpotY);
  ini.writeInteger(name, StyleKey::LabelColor, v.labelColor);
  ini.writeFloat(name, StyleKey::LabelScale, v.labelScale);
  ini.writeInteger(name, StyleKey::LabelOpacity, v.labelOpacity);
  ini.writeInteger(name, StyleKey::BalloonBgColor, v.balloonBgColor);
  ini.writeInteger(name, StyleKey::BalloonOpacity, v.balloonOpacity);
  ini.writeInteger(name, StyleKey::BalloonTextColor, v.balloonTextColor);
  ini.writeString(name, StyleKey::BalloonText, v.balloonText);
  ini.updateFile();
}

// An anchor is a whole number of pixels: halves go to the even neighbour.
int roundAnchor(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6))); }

QSpinBox* percentEdit(QWidget* parent, const char* name) {
  auto* e = new QSpinBox(parent);
  e->setObjectName(name);
  e->setRange(0, 100);
  e->setValue(100);
  e->setSuffix(" %");
  return e;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

}  // namespace

template <class F>
void StylesDialog::guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, toScreen(e.what()), zel::MsgButtons::Ok);
  }
}

StylesDialog::StylesDialog(StyleFiles& files, const KmlStyle& defaultStyle, QWidget* owner)
    : QDialog(owner), styleFiles(files), defaultStyle_(defaultStyle) {
  formCreate();
}

QString StylesDialog::t(const char* sourceText) const { return translations.tr("TF_Styles", sourceText); }

StylesDialog::~StylesDialog() {
  // Released without being closed (never shown, or destroyed by its owner).
  if (storesOpen_) formClose();
}

void StylesDialog::formCreate() {
  setObjectName("F_Styles");
  translations.load();
  buildUi();
  pagesAdministration->setCurrentWidget(pagesAdministrationPageStyles);
}

void StylesDialog::buildUi() {
  setWindowTitle(t(QT_TR_NOOP("Style administration")));
  // No close box: the dialog is closed with its OK button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(802, 448);

  pagesAdministration = new QTabWidget(this);
  pagesAdministration->setObjectName("ElPC_Administration");
  button2 = new QPushButton(t(QT_TR_NOOP("OK")), this);
  button2->setObjectName("Button2");
  connect(button2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // Page "Styles": the two lists on the left, the editor on the right.
  pagesAdministrationPageStyles = new QWidget;
  pagesAdministrationPageStyles->setObjectName("ElPC_Administration_TS_Styles");
  QWidget* page = pagesAdministrationPageStyles;

  lbStylesUser = new QListWidget(page);
  lbStylesUser->setObjectName("ElLB_Styles_User");
  bStyleUserNew = new QPushButton(t(QT_TR_NOOP("New")), page);
  bStyleUserNew->setObjectName("B_Style_User_New");
  bStyleUserCopy = new QPushButton(t(QT_TR_NOOP("Copy")), page);
  bStyleUserCopy->setObjectName("B_Style_User_Copy");
  bStyleUserDelete = new QPushButton(t(QT_TR_NOOP("Delete")), page);
  bStyleUserDelete->setObjectName("B_Style_User_Delete");
  lbStylesSystem = new QListWidget(page);
  lbStylesSystem->setObjectName("ElLB_Styles_System");
  bStyleSystemCopy = new QPushButton(t(QT_TR_NOOP("Copy")), page);
  bStyleSystemCopy->setObjectName("B_Style_System_Copy");

  auto* lists = new QGridLayout;
  lists->addWidget(labelFor(t(QT_TR_NOOP("User:")), lbStylesUser, page), 0, 0, 1, 3);
  lists->addWidget(lbStylesUser, 1, 0, 1, 3);
  lists->addWidget(bStyleUserNew, 2, 0);
  lists->addWidget(bStyleUserCopy, 2, 1);
  lists->addWidget(bStyleUserDelete, 2, 2);
  lists->addWidget(labelFor(t(QT_TR_NOOP("System:")), lbStylesSystem, page), 3, 0, 1, 3);
  lists->addWidget(lbStylesSystem, 4, 0, 1, 3);
  lists->addWidget(bStyleSystemCopy, 5, 1);
  lists->setRowStretch(1, 3);
  lists->setRowStretch(4, 2);

  eId = new QLineEdit(page);
  eId->setObjectName("ElE_ID");

  // Icon style.
  auto* iconGroup = new QGroupBox(t(QT_TR_NOOP("Icon-Style:")), page);
  eIconStyleIconHref = new QLineEdit(iconGroup);
  eIconStyleIconHref->setObjectName("ElE_IconStyle_Icon_href");
  labelIconStyleIconHrefAnzeige = new QLabel(iconGroup);
  labelIconStyleIconHrefAnzeige->setObjectName("ElL_IconStyle_Icon_href_Anzeige");
  labelIconStyleIconHrefAnzeige->setTextFormat(Qt::PlainText);
  labelIconStyleIconHrefAnzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
  labelIconStyleIconHrefAnzeige->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  {
    QPalette grey = labelIconStyleIconHrefAnzeige->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    labelIconStyleIconHrefAnzeige->setPalette(grey);
  }
  fseIconStyleScale = new FloatSpinEdit(iconGroup);
  fseIconStyleScale->setObjectName("ElFSE_IconStyle_scale");
  fseIconStyleScale->setRange(0, 3);
  fseIconStyleScale->setSingleStep(0.1);
  fseIconStyleScale->setLargeStep(0.2);
  fseIconStyleScale->setDecimals(1);
  fseIconStyleScale->setValue(1);
  seIconStyleOpacity = percentEdit(iconGroup, "ElSE_IconStyle_opacity");
  seIconStyleHotSpotX = new QSpinBox(iconGroup);
  seIconStyleHotSpotX->setObjectName("ElSE_IconStyle_hotSpot_x");
  seIconStyleHotSpotY = new QSpinBox(iconGroup);
  seIconStyleHotSpotY->setObjectName("ElSE_IconStyle_hotSpot_y");
  for (QSpinBox* e : {seIconStyleHotSpotX, seIconStyleHotSpotY}) {
    e->setRange(-9999, 9999);
    e->setValue(6);
  }

  gbColor = new QGroupBox(t(QT_TR_NOOP("Icon color")), iconGroup);
  gbColor->setObjectName("ElGB_Color");
  gbColorRbNo = new QRadioButton(t(QT_TR_NOOP("No")), gbColor);
  gbColorRbNo->setObjectName("ElGB_Color_RB_No");
  gbColorRbAssigned = new QRadioButton(t(QT_TR_NOOP("Assigned")), gbColor);
  gbColorRbAssigned->setObjectName("ElGB_Color_RB_Assigned");
  gbColorRbColor = new QRadioButton(t(QT_TR_NOOP("Color:")), gbColor);
  gbColorRbColor->setObjectName("ElGB_Color_RB_Color");
  ccIconStyleColorStyleColorKindColorColor = new ColorCombo(translations, gbColor);
  ccIconStyleColorStyleColorKindColorColor->setObjectName("ElCC_IconStyle_ColorStyle_colorKind_Color_Color");
  ccIconStyleColorStyleColorKindColorColor->setAccessibleName(t(QT_TR_NOOP("Icon color")));
  auto* colorRow = new QHBoxLayout(gbColor);
  colorRow->addWidget(gbColorRbNo);
  colorRow->addWidget(gbColorRbAssigned);
  colorRow->addWidget(gbColorRbColor);
  colorRow->addWidget(ccIconStyleColorStyleColorKindColorColor, 1);

  auto* icon = new QGridLayout(iconGroup);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Icon:")), eIconStyleIconHref, iconGroup), 0, 0);
  icon->addWidget(eIconStyleIconHref, 0, 1, 1, 8);
  icon->addWidget(labelIconStyleIconHrefAnzeige, 1, 1, 1, 8);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Scale:")), fseIconStyleScale, iconGroup), 2, 0);
  icon->addWidget(fseIconStyleScale, 2, 1);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), seIconStyleOpacity, iconGroup), 2, 2);
  icon->addWidget(seIconStyleOpacity, 2, 3);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Anchor x:")), seIconStyleHotSpotX, iconGroup), 2, 4);
  icon->addWidget(seIconStyleHotSpotX, 2, 5);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Anchor y:")), seIconStyleHotSpotY, iconGroup), 2, 6);
  icon->addWidget(seIconStyleHotSpotY, 2, 7);
  icon->addWidget(gbColor, 3, 0, 1, 9);
  icon->setColumnStretch(8, 1);

  // Label style.
  auto* labelGroup = new QGroupBox(t(QT_TR_NOOP("Label-Style:")), page);
  ccLabelStyleTextColor = new ColorCombo(translations, labelGroup);
  ccLabelStyleTextColor->setObjectName("ElCC_LabelStyle_textColor");
  fseLabelStyleScale = new FloatSpinEdit(labelGroup);
  fseLabelStyleScale->setObjectName("ElFSE_LabelStyle_scale");
  fseLabelStyleScale->setRange(0.5, 3);
  fseLabelStyleScale->setSingleStep(0.1);
  fseLabelStyleScale->setLargeStep(0.2);
  fseLabelStyleScale->setDecimals(1);
  fseLabelStyleScale->setValue(1);
  seLabelStyleOpacity = percentEdit(labelGroup, "ElSE_LabelStyle_opacity");
  auto* label = new QGridLayout(labelGroup);
  label->addWidget(labelFor(t(QT_TR_NOOP("Text-Color:")), ccLabelStyleTextColor, labelGroup), 0, 0);
  label->addWidget(ccLabelStyleTextColor, 0, 1, 1, 3);
  label->addWidget(labelFor(t(QT_TR_NOOP("Scale:")), fseLabelStyleScale, labelGroup), 1, 0);
  label->addWidget(fseLabelStyleScale, 1, 1);
  label->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), seLabelStyleOpacity, labelGroup), 1, 2);
  label->addWidget(seLabelStyleOpacity, 1, 3);

  // Balloon style.
  auto* balloonGroup = new QGroupBox(t(QT_TR_NOOP("Balloon-Style:")), page);
  ccBalloonStyleBgColor = new ColorCombo(translations, balloonGroup);
  ccBalloonStyleBgColor->setObjectName("ElCC_BalloonStyle_bgColor");
  seBalloonStyleOpacity = percentEdit(balloonGroup, "ElSE_BalloonStyle_opacity");
  ccBalloonStyleTextColor = new ColorCombo(translations, balloonGroup);
  ccBalloonStyleTextColor->setObjectName("ElCC_BalloonStyle_textColor");
  eBalloonStyleText = new QLineEdit(balloonGroup);
  eBalloonStyleText->setObjectName("ElE_BalloonStyle_text");
  auto* balloon = new QGridLayout(balloonGroup);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Background-Color:")), ccBalloonStyleBgColor, balloonGroup), 0, 0);
  balloon->addWidget(ccBalloonStyleBgColor, 0, 1);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), seBalloonStyleOpacity, balloonGroup), 1, 0);
  balloon->addWidget(seBalloonStyleOpacity, 1, 1, Qt::AlignLeft);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Text-Color:")), ccBalloonStyleTextColor, balloonGroup), 2, 0);
  balloon->addWidget(ccBalloonStyleTextColor, 2, 1);
  balloon->setColumnStretch(1, 1);

  bSave = new QPushButton(t(QT_TR_NOOP("Save")), page);
  bSave->setObjectName("B_Save");

  auto* editor = new QGridLayout;
  editor->addWidget(labelFor(t(QT_TR_NOOP("Name:")), eId, page), 0, 0);
  editor->addWidget(eId, 0, 1, 1, 2);
  editor->addWidget(iconGroup, 1, 0, 1, 3);
  editor->addWidget(labelGroup, 2, 0, 1, 2);
  editor->addWidget(balloonGroup, 2, 2);
  editor->addWidget(labelFor(t(QT_TR_NOOP("Text:")), eBalloonStyleText, page), 3, 0);
  editor->addWidget(eBalloonStyleText, 3, 1, 1, 2);
  editor->addWidget(bSave, 4, 2, Qt::AlignRight);
  editor->setColumnStretch(1, 1);
  editor->setColumnStretch(2, 1);
  editor->setRowStretch(5, 1);

  auto* styles = new QHBoxLayout(page);
  styles->addLayout(lists, 1);
  styles->addLayout(editor, 3);

  // Page "Variables".
  pagesAdministrationPageVariables = new QWidget;
  pagesAdministrationPageVariables->setObjectName("ElPC_Administration_TS_Variables");
  QWidget* vpage = pagesAdministrationPageVariables;
  lbVariablesUser = new QListWidget(vpage);
  lbVariablesUser->setObjectName("ElLB_Variables_User");
  bVariableNew = new QPushButton(t(QT_TR_NOOP("New")), vpage);
  bVariableNew->setObjectName("B_Variable_New");
  bVariableDelete = new QPushButton(t(QT_TR_NOOP("Delete")), vpage);
  bVariableDelete->setObjectName("B_Variable_Delete");
  lbVariablesSystem = new QListWidget(vpage);
  lbVariablesSystem->setObjectName("ElLB_Variables_System");
  auto* vars = new QGridLayout(vpage);
  vars->addWidget(labelFor(t(QT_TR_NOOP("User:")), lbVariablesUser, vpage), 0, 0);
  vars->addWidget(lbVariablesUser, 1, 0);
  auto* varButtons = new QHBoxLayout;
  varButtons->addWidget(bVariableNew);
  varButtons->addWidget(bVariableDelete);
  varButtons->addStretch(1);
  vars->addLayout(varButtons, 2, 0);
  vars->addWidget(labelFor(t(QT_TR_NOOP("System:")), lbVariablesSystem, vpage), 0, 1);
  vars->addWidget(lbVariablesSystem, 1, 1);
  vars->setColumnStretch(0, 1);
  vars->setColumnStretch(1, 1);

  pagesAdministration->addTab(pagesAdministrationPageStyles, t(QT_TR_NOOP("Styles")));
  pagesAdministration->addTab(pagesAdministrationPageVariables, t(QT_TR_NOOP("Variables")));

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(button2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(pagesAdministration, 1);
  top->addLayout(bottom);

  // Enter in an edit must not close the form or trigger a button the user did not choose.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // A click on a list entry, or moving through a list with the keys, loads the style.
  connect(lbStylesUser, &QListWidget::itemClicked, this, [this] { guarded([this] { lbStylesUserClick(); }); });
  connect(lbStylesSystem, &QListWidget::itemClicked, this, [this] { guarded([this] { lbStylesSystemClick(); }); });
  connect(lbStylesUser, &QListWidget::currentRowChanged, this, [this] {
    if (lbStylesUser->hasFocus()) guarded([this] { lbStylesUserClick(); });
  });
  connect(lbStylesSystem, &QListWidget::currentRowChanged, this, [this] {
    if (lbStylesSystem->hasFocus()) guarded([this] { lbStylesSystemClick(); });
  });
  connect(bSave, &QPushButton::clicked, this, [this] { guarded([this] { bSaveClick(); }); });
  connect(bStyleUserNew, &QPushButton::clicked, this, [this] { guarded([this] { bStyleUserNewClick(); }); });
  connect(bStyleUserDelete, &QPushButton::clicked, this, [this] { guarded([this] { bStyleUserDeleteClick(); }); });
  connect(bStyleUserCopy, &QPushButton::clicked, this, [this] { guarded([this] { bStyleUserCopyClick(); }); });
  connect(bStyleSystemCopy, &QPushButton::clicked, this, [this] { guarded([this] { bStyleSystemCopyClick(); }); });
  connect(bVariableNew, &QPushButton::clicked, this, [this] { guarded([this] { bVariableNewClick(); }); });
  connect(lbVariablesUser, &QListWidget::itemDoubleClicked, this,
          [this] { guarded([this] { lbVariablesUserDblClick(); }); });
  connect(bVariableDelete, &QPushButton::clicked, this, [this] { guarded([this] { bVariableDeleteClick(); }); });
  connect(eIconStyleIconHref, &QLineEdit::textChanged, this, [this] { eIconStyleIconHrefChange(); });
  connect(eId, &QLineEdit::textChanged, this, [this] { eIconStyleIconHrefChange(); });
  connect(pagesAdministration, &QTabWidget::currentChanged, this, [this] { pagesAdministrationChanging(); });
}

void StylesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  try {
    formShow();
  } catch (...) {
    // Without its files the form has nothing to show: it closes, and the error goes to the
    // caller of Style_Administration.
    formClose();
    openFailure = std::current_exception();
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
  }
}

void StylesDialog::done(int result) {
  formClose();
  QDialog::done(result);
}

void StylesDialog::formShow() {
  storesOpen_ = true;
  for (int i : {UserStyleStore, SystemStyleStore}) {
    openStyleStore(styleFiles[i], styleFileName(stylesFolder, i));
    loadStyleVariables(styleFiles[i]);
  }
  fillStyleList(lbStylesUser, UserStyleStore);
  fillStyleList(lbStylesSystem, SystemStyleStore);
  fillVariableList(lbVariablesUser, UserStyleStore);
  fillVariableList(lbVariablesSystem, SystemStyleStore);
  eIconStyleIconHrefChange();
}

void StylesDialog::formClose() {
  if (!storesOpen_) return;
  storesOpen_ = false;
  closeStyleStore(styleFiles[UserStyleStore]);
  closeStyleStore(styleFiles[SystemStyleStore]);
}

void StylesDialog::fillStyleList(QListWidget* list, int store) {
  Ini& s = styleFiles[store];
  list->clear();
  s.sections = s.ini ? s.ini->readSections() : std::vector<std::string>{};
  std::vector<std::string> names;
  for (const std::string& n : s.sections)
    if (n != StyleVariablesSection) names.push_back(n);
  // Sorted as a reader expects: letter case ignored, the user's collation.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(toScreen(a).toCaseFolded(), toScreen(b).toCaseFolded()) < 0;
  });
  for (const std::string& n : names) addItem(list, n);
}

void StylesDialog::fillVariableList(QListWidget* list, int store) {
  list->clear();
  for (const std::string& line : styleFiles[store].variables) addItem(list, line);
}

void StylesDialog::saveVariablesFromList(QListWidget* list, int store) {
  zel::IniFile& ini = *styleFiles[store].ini;
  ini.eraseSection(StyleVariablesSection);
  for (int i = 0; i < list->count(); ++i) {
    const std::string line = itemBytes(list->item(i));
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    ini.writeString(StyleVariablesSection, line.substr(0, eq), line.substr(eq + 1));
  }
}

void StylesDialog::loadStyleIntoForm(const std::string& name) {
  loadedName_ = name;
  eId->setText(toScreen(name));
  const Ini& store = styleFiles[isSystemStyleName(name) ? SystemStyleStore : UserStyleStore];
  if (!store.ini) return;
  const zel::IniFile& ini = *store.ini;
  const KmlStyle& d = defaultStyle_;
  eIconStyleIconHref->setText(toScreen(ini.readString(name, StyleKey::IconHref, d.iconStyle.href)));
  eIconStyleIconHrefChange();
  fseIconStyleScale->setValue(ini.readFloat(name, StyleKey::IconScale, d.iconStyle.scale));
  seIconStyleOpacity->setValue(ini.readInteger(name, StyleKey::IconOpacity, d.iconStyle.opacity));
  switch (ini.readInteger(name, StyleKey::IconColorKind, d.iconStyle.colorStyle.colorKind)) {
    case 1:
      gbColorRbNo->setChecked(true);
      break;
    case 2:
      gbColorRbAssigned->setChecked(true);
      break;
    case 3:
      gbColorRbColor->setChecked(true);
      ccIconStyleColorStyleColorKindColorColor->setColorValue(
          ini.readInteger(name, StyleKey::IconKindColor, d.iconStyle.colorStyle.colorKindColor));
      break;
    default:
      break;  // the buttons stay as they were
  }
  seIconStyleHotSpotX->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotX, d.iconStyle.hotSpot.x)));
  seIconStyleHotSpotY->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotY, d.iconStyle.hotSpot.y)));
  ccLabelStyleTextColor->setColorValue(ini.readInteger(name, StyleKey::LabelColor, d.labelStyle.colorStyle.color));
  fseLabelStyleScale->setValue(ini.readFloat(name, StyleKey::LabelScale, d.labelStyle.scale));
  seLabelStyleOpacity->setValue(ini.readInteger(name, StyleKey::LabelOpacity, d.labelStyle.opacity));
  ccBalloonStyleBgColor->setColorValue(ini.readInteger(name, StyleKey::BalloonBgColor, d.balloonStyle.bgColor));
  seBalloonStyleOpacity->setValue(ini.readInteger(name, StyleKey::BalloonOpacity, d.balloonStyle.opacity));
  ccBalloonStyleTextColor->setColorValue(ini.readInteger(name, StyleKey::BalloonTextColor, d.balloonStyle.textColor));
  eBalloonStyleText->setText(toScreen(ini.readString(name, StyleKey::BalloonText, d.balloonStyle.text)));
}

void StylesDialog::saveStyleFromForm(const std::string& name) {
  StyleSectionValues v;
  v.href = fromScreen(eIconStyleIconHref->text());
  v.iconScale = fseIconStyleScale->value();
  v.iconOpacity = seIconStyleOpacity->value();
  v.colorKind = gbColorRbNo->isChecked() ? 1 : gbColorRbAssigned->isChecked() ? 2 : gbColorRbColor->isChecked() ? 3 : 0;
  v.kindColor = ccIconStyleColorStyleColorKindColorColor->colorValue();
  v.hotSpotX = seIconStyleHotSpotX->value();
  v.hotSpotY = seIconStyleHotSpotY->value();
  v.labelColor = ccLabelStyleTextColor->colorValue();
  v.labelScale = fseLabelStyleScale->value();
  v.labelOpacity = seLabelStyleOpacity->value();
  v.balloonBgColor = ccBalloonStyleBgColor->colorValue();
  v.balloonOpacity = seBalloonStyleOpacity->value();
  v.balloonTextColor = ccBalloonStyleTextColor->colorValue();
  v.balloonText = fromScreen(eBalloonStyleText->text());
  writeStyleSection(*styleFiles[UserStyleStore].ini, name, v);
}

std::string StylesDialog::styleName() const {
  const QString text = eId->text().trimmed();
  // The name as loaded keeps its bytes (a name of an older file need not be UTF-8).
  if (!loadedName_.empty() && text == toScreen(loadedName_).trimmed()) return trimmed(loadedName_);
  return fromScreen(text);
}

void StylesDialog::lbStylesUserClick() {
  if (QListWidgetItem* item = selectedItem(lbStylesUser)) loadStyleIntoForm(itemBytes(item));
}

void StylesDialog::lbStylesSystemClick() {
  if (QListWidgetItem* item = selectedItem(lbStylesSystem)) loadStyleIntoForm(itemBytes(item));
}

void StylesDialog::bSaveClick() {
  const std::string name = styleName();
  if (name.empty() || !styleFiles[UserStyleStore].ini) return;
  if (isSystemStyleName(name)) {
    zel::ui().message(this, zel::MsgType::Error, t(QT_TR_NOOP("\"_\" not allowed as first char of name")),
                      zel::MsgButtons::Ok);
    eId->setFocus();
    return;
  }
  saveStyleFromForm(name);
  fillStyleList(lbStylesUser, UserStyleStore);
}

void StylesDialog::bStyleUserNewClick() {
  if (!styleFiles[UserStyleStore].ini) return;
  const KmlStyle& d = defaultStyle_;
  StyleSectionValues v;
  v.href = d.iconStyle.href;
  v.iconScale = d.iconStyle.scale;
  v.iconOpacity = d.iconStyle.opacity;
  v.colorKind = d.iconStyle.colorStyle.colorKind;
  v.kindColor = d.iconStyle.colorStyle.colorKindColor;
  v.hotSpotX = d.iconStyle.hotSpot.x;
  v.hotSpotY = d.iconStyle.hotSpot.y;
  v.labelColor = d.labelStyle.colorStyle.color;
  v.labelScale = d.labelStyle.scale;
  v.labelOpacity = d.labelStyle.opacity;
  v.balloonBgColor = d.balloonStyle.bgColor;
  v.balloonOpacity = d.balloonStyle.opacity;
  v.balloonTextColor = d.balloonStyle.textColor;
  v.balloonText = d.balloonStyle.text;
  writeStyleSection(*styleFiles[UserStyleStore].ini, "New", v);
  fillStyleList(lbStylesUser, UserStyleStore);
}

void StylesDialog::bStyleUserDeleteClick() {
  QListWidgetItem* item = selectedItem(lbStylesUser);
  if (!item || !styleFiles[UserStyleStore].ini) return;
  const std::string name = itemBytes(item);
  const QString question = t(QT_TR_NOOP("Really delete the style %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  // Also a section head without entries, which would otherwise stay in the list for good.
  styleFiles[UserStyleStore].ini->eraseSection(name);
  styleFiles[UserStyleStore].ini->updateFile();
  fillStyleList(lbStylesUser, UserStyleStore);
}

void StylesDialog::copyStyle(int fromStore, const std::string& name, std::string newName) {
  const zel::IniFile& from = *styleFiles[fromStore].ini;
  zel::IniFile& user = *styleFiles[UserStyleStore].ini;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& key : from.readSection(name)) entries.emplace_back(key, from.readString(name, key, ""));
  const std::string suffix = " " + fromScreen(t(QT_TR_NOOP("new")));
  if (fromStore == UserStyleStore) newName += suffix;
  while (user.sectionExists(newName)) newName += suffix;
  for (const auto& [key, value] : entries) user.writeString(newName, key, value);
  user.updateFile();
  fillStyleList(lbStylesUser, UserStyleStore);
  for (int i = 0; i < lbStylesUser->count(); ++i) {
    if (itemBytes(lbStylesUser->item(i)) == newName) {
      lbStylesUser->setCurrentRow(i);
      break;
    }
  }
  loadStyleIntoForm(newName);
}

void StylesDialog::bStyleUserCopyClick() {
  QListWidgetItem* item = selectedItem(lbStylesUser);
  if (!item || !styleFiles[UserStyleStore].ini) return;
  const std::string name = itemBytes(item);
  copyStyle(UserStyleStore, name, name);
}

void StylesDialog::bStyleSystemCopyClick() {
  QListWidgetItem* item = selectedItem(lbStylesSystem);
  if (!item || !styleFiles[UserStyleStore].ini || !styleFiles[SystemStyleStore].ini) return;
  const std::string name = itemBytes(item);
  // The user copy of "_Std" is "Std". It must not start with "_" itself, or it would be
  // looked up in the system file; an empty rest gives the name "new".
  std::string base = name.substr(1);
  while (!base.empty() && (base.front() == '_' || base.front() == ' ' || base.front() == '\t')) base.erase(0, 1);
  base = trimmed(base);
  if (base.empty()) base = fromScreen(t(QT_TR_NOOP("new")));
  copyStyle(SystemStyleStore, name, base);
}

void StylesDialog::bVariableNewClick() {
  if (!styleFiles[UserStyleStore].ini) return;
  const QString caption = t(QT_TR_NOOP("Variable"));
  const QString name = zel::ui().inputBox(this, caption, t(QT_TR_NOOP("Please insert name:")), {}).value_or(QString());
  const QString value =
      zel::ui().inputBox(this, caption, t(QT_TR_NOOP("Please insert value:")), {}).value_or(QString());
  if (name.isEmpty() || value.isEmpty()) return;
  std::string key = fromScreen(name);
  if (key.front() != '$') key.insert(0, "$");
  Ini& store = styleFiles[UserStyleStore];
  store.ini->writeString(StyleVariablesSection, key, fromScreen(value));
  store.ini->updateFile();
  loadStyleVariables(store);
  fillVariableList(lbVariablesUser, UserStyleStore);
}

void StylesDialog::lbVariablesUserDblClick() {
  QListWidgetItem* item = selectedItem(lbVariablesUser);
  if (!item || !styleFiles[UserStyleStore].ini) return;
  const std::string line = itemBytes(item);
  const std::size_t eq = line.find('=');
  const std::string name = line.substr(0, eq);
  const std::string current = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  const std::optional<QString> answer =
      zel::ui().inputBox(this, t(QT_TR_NOOP("Change value")), t(QT_TR_NOOP("Please insert value:")), toScreen(current));
  if (!answer || answer->isEmpty()) return;
  const std::string changed = name + "=" + fromScreen(*answer);
  item->setText(toScreen(changed));
  item->setData(NameRole, QByteArray::fromStdString(changed));
  Ini& store = styleFiles[UserStyleStore];
  saveVariablesFromList(lbVariablesUser, UserStyleStore);
  store.ini->updateFile();
  loadStyleVariables(store);
}

void StylesDialog::bVariableDeleteClick() {
  QListWidgetItem* item = selectedItem(lbVariablesUser);
  if (!item || !styleFiles[UserStyleStore].ini) return;
  const std::string line = itemBytes(item);
  const std::string name = line.substr(0, line.find('='));
  const QString question = t(QT_TR_NOOP("Really delete the variable %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  Ini& store = styleFiles[UserStyleStore];
  store.ini->deleteKey(StyleVariablesSection, name);
  store.ini->updateFile();
  loadStyleVariables(store);
  fillVariableList(lbVariablesUser, UserStyleStore);
}

void StylesDialog::eIconStyleIconHrefChange() {
  const Ini& store = styleFiles[isSystemStyleName(styleName()) ? SystemStyleStore : UserStyleStore];
  const std::string shown = replaceStyleVariables(fromScreen(eIconStyleIconHref->text()), store);
  labelIconStyleIconHrefAnzeige->setText("(" + toScreen(shown) + ")");
}

void StylesDialog::pagesAdministrationChanging() { eIconStyleIconHrefChange(); }

ZELVORA_EXPORT void Style_Administration(QWidget* appHandle, const std::string& styleFileBase) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handOver(library.appHandle, appHandle);
  StylesDialog form(library.styleFiles, library.defaultStyle, library.appHandle);
  form.stylesFolder = styleFileBase;
  form.exec();
  if (form.openFailure) std::rethrow_exception(form.openFailure);
}
