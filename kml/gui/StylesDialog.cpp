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
  TKML_Color kindColor = 0xFFFFFF;
  double hotSpotX = 0;
  double hotSpotY = 0;
  TKML_Color labelColor = 0;
  double labelScale = 1;
  int labelOpacity = 100;
  TKML_Color balloonBgColor = 0;
  int balloonOpacity = 100;
  TKML_Color balloonTextColor = 0;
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
int roundAnchor(double v) {
  return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6)));
}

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
void TF_Styles::guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    zel::ui().message(this, zel::MsgType::Error, toScreen(e.what()), zel::MsgButtons::Ok);
  }
}

TF_Styles::TF_Styles(TStyleFiles& files, const TKML_Style& defaultStyle, QWidget* owner)
    : QDialog(owner), StyleFiles(files), defaultStyle_(defaultStyle) {
  FormCreate();
}

QString TF_Styles::T(const char* sourceText) const { return Translations.Tr("TF_Styles", sourceText); }

TF_Styles::~TF_Styles() {
  // Released without being closed (never shown, or destroyed by its owner).
  if (storesOpen_) FormClose();
}

void TF_Styles::FormCreate() {
  setObjectName("F_Styles");
  Translations.Load();
  buildUi();
  ElPC_Administration->setCurrentWidget(ElPC_Administration_TS_Styles);
}

void TF_Styles::buildUi() {
  setWindowTitle(T(QT_TR_NOOP("Style administration")));
  // No close box: the dialog is closed with its OK button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(802, 448);

  ElPC_Administration = new QTabWidget(this);
  ElPC_Administration->setObjectName("ElPC_Administration");
  Button2 = new QPushButton(T(QT_TR_NOOP("OK")), this);
  Button2->setObjectName("Button2");
  connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // Page "Styles": the two lists on the left, the editor on the right.
  ElPC_Administration_TS_Styles = new QWidget;
  ElPC_Administration_TS_Styles->setObjectName("ElPC_Administration_TS_Styles");
  QWidget* page = ElPC_Administration_TS_Styles;

  ElLB_Styles_User = new QListWidget(page);
  ElLB_Styles_User->setObjectName("ElLB_Styles_User");
  B_Style_User_New = new QPushButton(T(QT_TR_NOOP("New")), page);
  B_Style_User_New->setObjectName("B_Style_User_New");
  B_Style_User_Copy = new QPushButton(T(QT_TR_NOOP("Copy")), page);
  B_Style_User_Copy->setObjectName("B_Style_User_Copy");
  B_Style_User_Delete = new QPushButton(T(QT_TR_NOOP("Delete")), page);
  B_Style_User_Delete->setObjectName("B_Style_User_Delete");
  ElLB_Styles_System = new QListWidget(page);
  ElLB_Styles_System->setObjectName("ElLB_Styles_System");
  B_Style_System_Copy = new QPushButton(T(QT_TR_NOOP("Copy")), page);
  B_Style_System_Copy->setObjectName("B_Style_System_Copy");

  auto* lists = new QGridLayout;
  lists->addWidget(labelFor(T(QT_TR_NOOP("User:")), ElLB_Styles_User, page), 0, 0, 1, 3);
  lists->addWidget(ElLB_Styles_User, 1, 0, 1, 3);
  lists->addWidget(B_Style_User_New, 2, 0);
  lists->addWidget(B_Style_User_Copy, 2, 1);
  lists->addWidget(B_Style_User_Delete, 2, 2);
  lists->addWidget(labelFor(T(QT_TR_NOOP("System:")), ElLB_Styles_System, page), 3, 0, 1, 3);
  lists->addWidget(ElLB_Styles_System, 4, 0, 1, 3);
  lists->addWidget(B_Style_System_Copy, 5, 1);
  lists->setRowStretch(1, 3);
  lists->setRowStretch(4, 2);

  ElE_ID = new QLineEdit(page);
  ElE_ID->setObjectName("ElE_ID");

  // Icon style.
  auto* iconGroup = new QGroupBox(T(QT_TR_NOOP("Icon-Style:")), page);
  ElE_IconStyle_Icon_href = new QLineEdit(iconGroup);
  ElE_IconStyle_Icon_href->setObjectName("ElE_IconStyle_Icon_href");
  ElL_IconStyle_Icon_href_Anzeige = new QLabel(iconGroup);
  ElL_IconStyle_Icon_href_Anzeige->setObjectName("ElL_IconStyle_Icon_href_Anzeige");
  ElL_IconStyle_Icon_href_Anzeige->setTextFormat(Qt::PlainText);
  ElL_IconStyle_Icon_href_Anzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ElL_IconStyle_Icon_href_Anzeige->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  {
    QPalette grey = ElL_IconStyle_Icon_href_Anzeige->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    ElL_IconStyle_Icon_href_Anzeige->setPalette(grey);
  }
  ElFSE_IconStyle_scale = new TFloatSpinEdit(iconGroup);
  ElFSE_IconStyle_scale->setObjectName("ElFSE_IconStyle_scale");
  ElFSE_IconStyle_scale->setRange(0, 3);
  ElFSE_IconStyle_scale->setSingleStep(0.1);
  ElFSE_IconStyle_scale->setLargeStep(0.2);
  ElFSE_IconStyle_scale->setDecimals(1);
  ElFSE_IconStyle_scale->setValue(1);
  ElSE_IconStyle_opacity = percentEdit(iconGroup, "ElSE_IconStyle_opacity");
  ElSE_IconStyle_hotSpot_x = new QSpinBox(iconGroup);
  ElSE_IconStyle_hotSpot_x->setObjectName("ElSE_IconStyle_hotSpot_x");
  ElSE_IconStyle_hotSpot_y = new QSpinBox(iconGroup);
  ElSE_IconStyle_hotSpot_y->setObjectName("ElSE_IconStyle_hotSpot_y");
  for (QSpinBox* e : {ElSE_IconStyle_hotSpot_x, ElSE_IconStyle_hotSpot_y}) {
    e->setRange(-9999, 9999);
    e->setValue(6);
  }

  ElGB_Color = new QGroupBox(T(QT_TR_NOOP("Icon color")), iconGroup);
  ElGB_Color->setObjectName("ElGB_Color");
  ElGB_Color_RB_No = new QRadioButton(T(QT_TR_NOOP("No")), ElGB_Color);
  ElGB_Color_RB_No->setObjectName("ElGB_Color_RB_No");
  ElGB_Color_RB_Assigned = new QRadioButton(T(QT_TR_NOOP("Assigned")), ElGB_Color);
  ElGB_Color_RB_Assigned->setObjectName("ElGB_Color_RB_Assigned");
  ElGB_Color_RB_Color = new QRadioButton(T(QT_TR_NOOP("Color:")), ElGB_Color);
  ElGB_Color_RB_Color->setObjectName("ElGB_Color_RB_Color");
  ElCC_IconStyle_ColorStyle_colorKind_Color_Color = new TColorCombo(Translations, ElGB_Color);
  ElCC_IconStyle_ColorStyle_colorKind_Color_Color->setObjectName("ElCC_IconStyle_ColorStyle_colorKind_Color_Color");
  ElCC_IconStyle_ColorStyle_colorKind_Color_Color->setAccessibleName(T(QT_TR_NOOP("Icon color")));
  auto* colorRow = new QHBoxLayout(ElGB_Color);
  colorRow->addWidget(ElGB_Color_RB_No);
  colorRow->addWidget(ElGB_Color_RB_Assigned);
  colorRow->addWidget(ElGB_Color_RB_Color);
  colorRow->addWidget(ElCC_IconStyle_ColorStyle_colorKind_Color_Color, 1);

  auto* icon = new QGridLayout(iconGroup);
  icon->addWidget(labelFor(T(QT_TR_NOOP("Icon:")), ElE_IconStyle_Icon_href, iconGroup), 0, 0);
  icon->addWidget(ElE_IconStyle_Icon_href, 0, 1, 1, 8);
  icon->addWidget(ElL_IconStyle_Icon_href_Anzeige, 1, 1, 1, 8);
  icon->addWidget(labelFor(T(QT_TR_NOOP("Scale:")), ElFSE_IconStyle_scale, iconGroup), 2, 0);
  icon->addWidget(ElFSE_IconStyle_scale, 2, 1);
  icon->addWidget(labelFor(T(QT_TR_NOOP("Opacity:")), ElSE_IconStyle_opacity, iconGroup), 2, 2);
  icon->addWidget(ElSE_IconStyle_opacity, 2, 3);
  icon->addWidget(labelFor(T(QT_TR_NOOP("Anchor x:")), ElSE_IconStyle_hotSpot_x, iconGroup), 2, 4);
  icon->addWidget(ElSE_IconStyle_hotSpot_x, 2, 5);
  icon->addWidget(labelFor(T(QT_TR_NOOP("Anchor y:")), ElSE_IconStyle_hotSpot_y, iconGroup), 2, 6);
  icon->addWidget(ElSE_IconStyle_hotSpot_y, 2, 7);
  icon->addWidget(ElGB_Color, 3, 0, 1, 9);
  icon->setColumnStretch(8, 1);

  // Label style.
  auto* labelGroup = new QGroupBox(T(QT_TR_NOOP("Label-Style:")), page);
  ElCC_LabelStyle_textColor = new TColorCombo(Translations, labelGroup);
  ElCC_LabelStyle_textColor->setObjectName("ElCC_LabelStyle_textColor");
  ElFSE_LabelStyle_scale = new TFloatSpinEdit(labelGroup);
  ElFSE_LabelStyle_scale->setObjectName("ElFSE_LabelStyle_scale");
  ElFSE_LabelStyle_scale->setRange(0.5, 3);
  ElFSE_LabelStyle_scale->setSingleStep(0.1);
  ElFSE_LabelStyle_scale->setLargeStep(0.2);
  ElFSE_LabelStyle_scale->setDecimals(1);
  ElFSE_LabelStyle_scale->setValue(1);
  ElSE_LabelStyle_opacity = percentEdit(labelGroup, "ElSE_LabelStyle_opacity");
  auto* label = new QGridLayout(labelGroup);
  label->addWidget(labelFor(T(QT_TR_NOOP("Text-Color:")), ElCC_LabelStyle_textColor, labelGroup), 0, 0);
  label->addWidget(ElCC_LabelStyle_textColor, 0, 1, 1, 3);
  label->addWidget(labelFor(T(QT_TR_NOOP("Scale:")), ElFSE_LabelStyle_scale, labelGroup), 1, 0);
  label->addWidget(ElFSE_LabelStyle_scale, 1, 1);
  label->addWidget(labelFor(T(QT_TR_NOOP("Opacity:")), ElSE_LabelStyle_opacity, labelGroup), 1, 2);
  label->addWidget(ElSE_LabelStyle_opacity, 1, 3);

  // Balloon style.
  auto* balloonGroup = new QGroupBox(T(QT_TR_NOOP("Balloon-Style:")), page);
  ElCC_BalloonStyle_bgColor = new TColorCombo(Translations, balloonGroup);
  ElCC_BalloonStyle_bgColor->setObjectName("ElCC_BalloonStyle_bgColor");
  ElSE_BalloonStyle_opacity = percentEdit(balloonGroup, "ElSE_BalloonStyle_opacity");
  ElCC_BalloonStyle_textColor = new TColorCombo(Translations, balloonGroup);
  ElCC_BalloonStyle_textColor->setObjectName("ElCC_BalloonStyle_textColor");
  ElE_BalloonStyle_text = new QLineEdit(balloonGroup);
  ElE_BalloonStyle_text->setObjectName("ElE_BalloonStyle_text");
  auto* balloon = new QGridLayout(balloonGroup);
  balloon->addWidget(labelFor(T(QT_TR_NOOP("Background-Color:")), ElCC_BalloonStyle_bgColor, balloonGroup), 0, 0);
  balloon->addWidget(ElCC_BalloonStyle_bgColor, 0, 1);
  balloon->addWidget(labelFor(T(QT_TR_NOOP("Opacity:")), ElSE_BalloonStyle_opacity, balloonGroup), 1, 0);
  balloon->addWidget(ElSE_BalloonStyle_opacity, 1, 1, Qt::AlignLeft);
  balloon->addWidget(labelFor(T(QT_TR_NOOP("Text-Color:")), ElCC_BalloonStyle_textColor, balloonGroup), 2, 0);
  balloon->addWidget(ElCC_BalloonStyle_textColor, 2, 1);
  balloon->setColumnStretch(1, 1);

  B_Save = new QPushButton(T(QT_TR_NOOP("Save")), page);
  B_Save->setObjectName("B_Save");

  auto* editor = new QGridLayout;
  editor->addWidget(labelFor(T(QT_TR_NOOP("Name:")), ElE_ID, page), 0, 0);
  editor->addWidget(ElE_ID, 0, 1, 1, 2);
  editor->addWidget(iconGroup, 1, 0, 1, 3);
  editor->addWidget(labelGroup, 2, 0, 1, 2);
  editor->addWidget(balloonGroup, 2, 2);
  editor->addWidget(labelFor(T(QT_TR_NOOP("Text:")), ElE_BalloonStyle_text, page), 3, 0);
  editor->addWidget(ElE_BalloonStyle_text, 3, 1, 1, 2);
  editor->addWidget(B_Save, 4, 2, Qt::AlignRight);
  editor->setColumnStretch(1, 1);
  editor->setColumnStretch(2, 1);
  editor->setRowStretch(5, 1);

  auto* styles = new QHBoxLayout(page);
  styles->addLayout(lists, 1);
  styles->addLayout(editor, 3);

  // Page "Variables".
  ElPC_Administration_TS_Variables = new QWidget;
  ElPC_Administration_TS_Variables->setObjectName("ElPC_Administration_TS_Variables");
  QWidget* vpage = ElPC_Administration_TS_Variables;
  ElLB_Variables_User = new QListWidget(vpage);
  ElLB_Variables_User->setObjectName("ElLB_Variables_User");
  B_Variable_New = new QPushButton(T(QT_TR_NOOP("New")), vpage);
  B_Variable_New->setObjectName("B_Variable_New");
  B_Variable_Delete = new QPushButton(T(QT_TR_NOOP("Delete")), vpage);
  B_Variable_Delete->setObjectName("B_Variable_Delete");
  ElLB_Variables_System = new QListWidget(vpage);
  ElLB_Variables_System->setObjectName("ElLB_Variables_System");
  auto* vars = new QGridLayout(vpage);
  vars->addWidget(labelFor(T(QT_TR_NOOP("User:")), ElLB_Variables_User, vpage), 0, 0);
  vars->addWidget(ElLB_Variables_User, 1, 0);
  auto* varButtons = new QHBoxLayout;
  varButtons->addWidget(B_Variable_New);
  varButtons->addWidget(B_Variable_Delete);
  varButtons->addStretch(1);
  vars->addLayout(varButtons, 2, 0);
  vars->addWidget(labelFor(T(QT_TR_NOOP("System:")), ElLB_Variables_System, vpage), 0, 1);
  vars->addWidget(ElLB_Variables_System, 1, 1);
  vars->setColumnStretch(0, 1);
  vars->setColumnStretch(1, 1);

  ElPC_Administration->addTab(ElPC_Administration_TS_Styles, T(QT_TR_NOOP("Styles")));
  ElPC_Administration->addTab(ElPC_Administration_TS_Variables, T(QT_TR_NOOP("Variables")));

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(Button2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(ElPC_Administration, 1);
  top->addLayout(bottom);

  // Enter in an edit must not close the form or trigger a button the user did not choose.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // A click on a list entry, or moving through a list with the keys, loads the style.
  connect(ElLB_Styles_User, &QListWidget::itemClicked, this, [this] { guarded([this] { ElLB_Styles_UserClick(); }); });
  connect(ElLB_Styles_System, &QListWidget::itemClicked, this,
          [this] { guarded([this] { ElLB_Styles_SystemClick(); }); });
  connect(ElLB_Styles_User, &QListWidget::currentRowChanged, this, [this] {
    if (ElLB_Styles_User->hasFocus()) guarded([this] { ElLB_Styles_UserClick(); });
  });
  connect(ElLB_Styles_System, &QListWidget::currentRowChanged, this, [this] {
    if (ElLB_Styles_System->hasFocus()) guarded([this] { ElLB_Styles_SystemClick(); });
  });
  connect(B_Save, &QPushButton::clicked, this, [this] { guarded([this] { B_SaveClick(); }); });
  connect(B_Style_User_New, &QPushButton::clicked, this, [this] { guarded([this] { B_Style_User_NewClick(); }); });
  connect(B_Style_User_Delete, &QPushButton::clicked, this,
          [this] { guarded([this] { B_Style_User_DeleteClick(); }); });
  connect(B_Style_User_Copy, &QPushButton::clicked, this, [this] { guarded([this] { B_Style_User_CopyClick(); }); });
  connect(B_Style_System_Copy, &QPushButton::clicked, this,
          [this] { guarded([this] { B_Style_System_CopyClick(); }); });
  connect(B_Variable_New, &QPushButton::clicked, this, [this] { guarded([this] { B_Variable_NewClick(); }); });
  connect(ElLB_Variables_User, &QListWidget::itemDoubleClicked, this,
          [this] { guarded([this] { ElLB_Variables_UserDblClick(); }); });
  connect(B_Variable_Delete, &QPushButton::clicked, this, [this] { guarded([this] { B_Variable_DeleteClick(); }); });
  connect(ElE_IconStyle_Icon_href, &QLineEdit::textChanged, this, [this] { ElE_IconStyle_Icon_hrefChange(); });
  connect(ElE_ID, &QLineEdit::textChanged, this, [this] { ElE_IconStyle_Icon_hrefChange(); });
  connect(ElPC_Administration, &QTabWidget::currentChanged, this, [this] { ElPC_AdministrationChanging(); });
}

void TF_Styles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  try {
    FormShow();
  } catch (...) {
    // Without its files the form has nothing to show: it closes, and the error goes to the
    // caller of Style_Administration.
    FormClose();
    openFailure = std::current_exception();
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
  }
}

void TF_Styles::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TF_Styles::FormShow() {
  storesOpen_ = true;
  for (int i : {UserStyleStore, SystemStyleStore}) {
    OpenStyleStore(StyleFiles[i], StyleFileName(StylesFolder, i));
    LoadStyleVariables(StyleFiles[i]);
  }
  FillStyleList(ElLB_Styles_User, UserStyleStore);
  FillStyleList(ElLB_Styles_System, SystemStyleStore);
  FillVariableList(ElLB_Variables_User, UserStyleStore);
  FillVariableList(ElLB_Variables_System, SystemStyleStore);
  ElE_IconStyle_Icon_hrefChange();
}

void TF_Styles::FormClose() {
  if (!storesOpen_) return;
  storesOpen_ = false;
  CloseStyleStore(StyleFiles[UserStyleStore]);
  CloseStyleStore(StyleFiles[SystemStyleStore]);
}

void TF_Styles::FillStyleList(QListWidget* list, int store) {
  TIni& s = StyleFiles[store];
  list->clear();
  s.Sections = s.Ini ? s.Ini->readSections() : std::vector<std::string>{};
  std::vector<std::string> names;
  for (const std::string& n : s.Sections)
    if (n != StyleVariablesSection) names.push_back(n);
  // Sorted as a reader expects: letter case ignored, the user's collation.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::localeAwareCompare(toScreen(a).toCaseFolded(), toScreen(b).toCaseFolded()) < 0;
  });
  for (const std::string& n : names) addItem(list, n);
}

void TF_Styles::FillVariableList(QListWidget* list, int store) {
  list->clear();
  for (const std::string& line : StyleFiles[store].Variables) addItem(list, line);
}

void TF_Styles::SaveVariablesFromList(QListWidget* list, int store) {
  zel::IniFile& ini = *StyleFiles[store].Ini;
  ini.eraseSection(StyleVariablesSection);
  for (int i = 0; i < list->count(); ++i) {
    const std::string line = itemBytes(list->item(i));
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    ini.writeString(StyleVariablesSection, line.substr(0, eq), line.substr(eq + 1));
  }
}

void TF_Styles::LoadStyleIntoForm(const std::string& name) {
  loadedName_ = name;
  ElE_ID->setText(toScreen(name));
  const TIni& store = StyleFiles[IsSystemStyleName(name) ? SystemStyleStore : UserStyleStore];
  if (!store.Ini) return;
  const zel::IniFile& ini = *store.Ini;
  const TKML_Style& d = defaultStyle_;
  ElE_IconStyle_Icon_href->setText(toScreen(ini.readString(name, StyleKey::IconHref, d.IconStyle.href)));
  ElE_IconStyle_Icon_hrefChange();
  ElFSE_IconStyle_scale->setValue(ini.readFloat(name, StyleKey::IconScale, d.IconStyle.scale));
  ElSE_IconStyle_opacity->setValue(ini.readInteger(name, StyleKey::IconOpacity, d.IconStyle.opacity));
  switch (ini.readInteger(name, StyleKey::IconColorKind, d.IconStyle.ColorStyle.colorKind)) {
    case 1: ElGB_Color_RB_No->setChecked(true); break;
    case 2: ElGB_Color_RB_Assigned->setChecked(true); break;
    case 3:
      ElGB_Color_RB_Color->setChecked(true);
      ElCC_IconStyle_ColorStyle_colorKind_Color_Color->setColorValue(
          ini.readInteger(name, StyleKey::IconKindColor, d.IconStyle.ColorStyle.colorKind_Color));
      break;
    default: break;  // the buttons stay as they were
  }
  ElSE_IconStyle_hotSpot_x->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotX, d.IconStyle.hotSpot.x)));
  ElSE_IconStyle_hotSpot_y->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotY, d.IconStyle.hotSpot.y)));
  ElCC_LabelStyle_textColor->setColorValue(ini.readInteger(name, StyleKey::LabelColor, d.LabelStyle.ColorStyle.color));
  ElFSE_LabelStyle_scale->setValue(ini.readFloat(name, StyleKey::LabelScale, d.LabelStyle.scale));
  ElSE_LabelStyle_opacity->setValue(ini.readInteger(name, StyleKey::LabelOpacity, d.LabelStyle.opacity));
  ElCC_BalloonStyle_bgColor->setColorValue(ini.readInteger(name, StyleKey::BalloonBgColor, d.BalloonStyle.bgColor));
  ElSE_BalloonStyle_opacity->setValue(ini.readInteger(name, StyleKey::BalloonOpacity, d.BalloonStyle.opacity));
  ElCC_BalloonStyle_textColor->setColorValue(
      ini.readInteger(name, StyleKey::BalloonTextColor, d.BalloonStyle.textColor));
  ElE_BalloonStyle_text->setText(toScreen(ini.readString(name, StyleKey::BalloonText, d.BalloonStyle.text)));
}

void TF_Styles::SaveStyleFromForm(const std::string& name) {
  StyleSectionValues v;
  v.href = fromScreen(ElE_IconStyle_Icon_href->text());
  v.iconScale = ElFSE_IconStyle_scale->value();
  v.iconOpacity = ElSE_IconStyle_opacity->value();
  v.colorKind = ElGB_Color_RB_No->isChecked()         ? 1
                : ElGB_Color_RB_Assigned->isChecked() ? 2
                : ElGB_Color_RB_Color->isChecked()    ? 3
                                                      : 0;
  v.kindColor = ElCC_IconStyle_ColorStyle_colorKind_Color_Color->colorValue();
  v.hotSpotX = ElSE_IconStyle_hotSpot_x->value();
  v.hotSpotY = ElSE_IconStyle_hotSpot_y->value();
  v.labelColor = ElCC_LabelStyle_textColor->colorValue();
  v.labelScale = ElFSE_LabelStyle_scale->value();
  v.labelOpacity = ElSE_LabelStyle_opacity->value();
  v.balloonBgColor = ElCC_BalloonStyle_bgColor->colorValue();
  v.balloonOpacity = ElSE_BalloonStyle_opacity->value();
  v.balloonTextColor = ElCC_BalloonStyle_textColor->colorValue();
  v.balloonText = fromScreen(ElE_BalloonStyle_text->text());
  writeStyleSection(*StyleFiles[UserStyleStore].Ini, name, v);
}

std::string TF_Styles::styleName() const {
  const QString text = ElE_ID->text().trimmed();
  // The name as loaded keeps its bytes (a name of an older file need not be UTF-8).
  if (!loadedName_.empty() && text == toScreen(loadedName_).trimmed()) return trimmed(loadedName_);
  return fromScreen(text);
}

void TF_Styles::ElLB_Styles_UserClick() {
  if (QListWidgetItem* item = selectedItem(ElLB_Styles_User)) LoadStyleIntoForm(itemBytes(item));
}

void TF_Styles::ElLB_Styles_SystemClick() {
  if (QListWidgetItem* item = selectedItem(ElLB_Styles_System)) LoadStyleIntoForm(itemBytes(item));
}

void TF_Styles::B_SaveClick() {
  const std::string name = styleName();
  if (name.empty() || !StyleFiles[UserStyleStore].Ini) return;
  if (IsSystemStyleName(name)) {
    zel::ui().message(this, zel::MsgType::Error, T(QT_TR_NOOP("\"_\" not allowed as first char of name")),
                      zel::MsgButtons::Ok);
    ElE_ID->setFocus();
    return;
  }
  SaveStyleFromForm(name);
  FillStyleList(ElLB_Styles_User, UserStyleStore);
}

void TF_Styles::B_Style_User_NewClick() {
  if (!StyleFiles[UserStyleStore].Ini) return;
  const TKML_Style& d = defaultStyle_;
  StyleSectionValues v;
  v.href = d.IconStyle.href;
  v.iconScale = d.IconStyle.scale;
  v.iconOpacity = d.IconStyle.opacity;
  v.colorKind = d.IconStyle.ColorStyle.colorKind;
  v.kindColor = d.IconStyle.ColorStyle.colorKind_Color;
  v.hotSpotX = d.IconStyle.hotSpot.x;
  v.hotSpotY = d.IconStyle.hotSpot.y;
  v.labelColor = d.LabelStyle.ColorStyle.color;
  v.labelScale = d.LabelStyle.scale;
  v.labelOpacity = d.LabelStyle.opacity;
  v.balloonBgColor = d.BalloonStyle.bgColor;
  v.balloonOpacity = d.BalloonStyle.opacity;
  v.balloonTextColor = d.BalloonStyle.textColor;
  v.balloonText = d.BalloonStyle.text;
  writeStyleSection(*StyleFiles[UserStyleStore].Ini, "New", v);
  FillStyleList(ElLB_Styles_User, UserStyleStore);
}

void TF_Styles::B_Style_User_DeleteClick() {
  QListWidgetItem* item = selectedItem(ElLB_Styles_User);
  if (!item || !StyleFiles[UserStyleStore].Ini) return;
  const std::string name = itemBytes(item);
  const QString question = T(QT_TR_NOOP("Really delete the style %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  // Also a section head without entries, which would otherwise stay in the list for good.
  StyleFiles[UserStyleStore].Ini->eraseSection(name);
  StyleFiles[UserStyleStore].Ini->updateFile();
  FillStyleList(ElLB_Styles_User, UserStyleStore);
}

void TF_Styles::copyStyle(int fromStore, const std::string& name, std::string newName) {
  const zel::IniFile& from = *StyleFiles[fromStore].Ini;
  zel::IniFile& user = *StyleFiles[UserStyleStore].Ini;
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& key : from.readSection(name)) entries.emplace_back(key, from.readString(name, key, ""));
  const std::string suffix = " " + fromScreen(T(QT_TR_NOOP("new")));
  if (fromStore == UserStyleStore) newName += suffix;
  while (user.sectionExists(newName)) newName += suffix;
  for (const auto& [key, value] : entries) user.writeString(newName, key, value);
  user.updateFile();
  FillStyleList(ElLB_Styles_User, UserStyleStore);
  for (int i = 0; i < ElLB_Styles_User->count(); ++i) {
    if (itemBytes(ElLB_Styles_User->item(i)) == newName) {
      ElLB_Styles_User->setCurrentRow(i);
      break;
    }
  }
  LoadStyleIntoForm(newName);
}

void TF_Styles::B_Style_User_CopyClick() {
  QListWidgetItem* item = selectedItem(ElLB_Styles_User);
  if (!item || !StyleFiles[UserStyleStore].Ini) return;
  const std::string name = itemBytes(item);
  copyStyle(UserStyleStore, name, name);
}

void TF_Styles::B_Style_System_CopyClick() {
  QListWidgetItem* item = selectedItem(ElLB_Styles_System);
  if (!item || !StyleFiles[UserStyleStore].Ini || !StyleFiles[SystemStyleStore].Ini) return;
  const std::string name = itemBytes(item);
  // The user copy of "_Std" is "Std". It must not start with "_" itself, or it would be
  // looked up in the system file; an empty rest gives the name "new".
  std::string base = name.substr(1);
  while (!base.empty() && (base.front() == '_' || base.front() == ' ' || base.front() == '\t')) base.erase(0, 1);
  base = trimmed(base);
  if (base.empty()) base = fromScreen(T(QT_TR_NOOP("new")));
  copyStyle(SystemStyleStore, name, base);
}

void TF_Styles::B_Variable_NewClick() {
  if (!StyleFiles[UserStyleStore].Ini) return;
  const QString caption = T(QT_TR_NOOP("Variable"));
  const QString name = zel::ui().inputBox(this, caption, T(QT_TR_NOOP("Please insert name:")), {}).value_or(QString());
  const QString value =
      zel::ui().inputBox(this, caption, T(QT_TR_NOOP("Please insert value:")), {}).value_or(QString());
  if (name.isEmpty() || value.isEmpty()) return;
  std::string key = fromScreen(name);
  if (key.front() != '$') key.insert(0, "$");
  TIni& store = StyleFiles[UserStyleStore];
  store.Ini->writeString(StyleVariablesSection, key, fromScreen(value));
  store.Ini->updateFile();
  LoadStyleVariables(store);
  FillVariableList(ElLB_Variables_User, UserStyleStore);
}

void TF_Styles::ElLB_Variables_UserDblClick() {
  QListWidgetItem* item = selectedItem(ElLB_Variables_User);
  if (!item || !StyleFiles[UserStyleStore].Ini) return;
  const std::string line = itemBytes(item);
  const std::size_t eq = line.find('=');
  const std::string name = line.substr(0, eq);
  const std::string current = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  const std::optional<QString> answer = zel::ui().inputBox(this, T(QT_TR_NOOP("Change value")),
                                                           T(QT_TR_NOOP("Please insert value:")), toScreen(current));
  if (!answer || answer->isEmpty()) return;
  const std::string changed = name + "=" + fromScreen(*answer);
  item->setText(toScreen(changed));
  item->setData(NameRole, QByteArray::fromStdString(changed));
  TIni& store = StyleFiles[UserStyleStore];
  SaveVariablesFromList(ElLB_Variables_User, UserStyleStore);
  store.Ini->updateFile();
  LoadStyleVariables(store);
}

void TF_Styles::B_Variable_DeleteClick() {
  QListWidgetItem* item = selectedItem(ElLB_Variables_User);
  if (!item || !StyleFiles[UserStyleStore].Ini) return;
  const std::string line = itemBytes(item);
  const std::string name = line.substr(0, line.find('='));
  const QString question = T(QT_TR_NOOP("Really delete the variable %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  TIni& store = StyleFiles[UserStyleStore];
  store.Ini->deleteKey(StyleVariablesSection, name);
  store.Ini->updateFile();
  LoadStyleVariables(store);
  FillVariableList(ElLB_Variables_User, UserStyleStore);
}

void TF_Styles::ElE_IconStyle_Icon_hrefChange() {
  const TIni& store = StyleFiles[IsSystemStyleName(styleName()) ? SystemStyleStore : UserStyleStore];
  const std::string shown = ReplaceStyleVariables(fromScreen(ElE_IconStyle_Icon_href->text()), store);
  ElL_IconStyle_Icon_href_Anzeige->setText("(" + toScreen(shown) + ")");
}

void TF_Styles::ElPC_AdministrationChanging() { ElE_IconStyle_Icon_hrefChange(); }

ZELVORA_EXPORT void Style_Administration(QWidget* AppHandle, const std::string& StyleFileBase) {
  QuenloLibrary& library = CurrentQuenloLibrary();
  TAppHandleScope handOver(library.AppHandle, AppHandle);
  TF_Styles form(library.StyleFiles, library.defaultStyle, library.AppHandle);
  form.StylesFolder = StyleFileBase;
  form.exec();
  if (form.openFailure) std::rethrow_exception(form.openFailure);
}
