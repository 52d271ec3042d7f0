/*
 * Edits the styles and variables of two ini stores, the user's and the system's. The constructor
 * only builds the widgets. The files are opened on the first show and closed in done or in the
 * destructor, whichever comes first, and storesOpen_ keeps that close from running twice. Clicking
 * a list entry loads its section into the editor, with defaultStyle_ filling missing keys. Save
 * writes the editor back into the user store under the name in the name edit, so system styles are
 * changed only by copying them into the user store. The variables page edits the "name=value"
 * lines of StyleVariablesSection, and the icon address preview resolves those variables for the
 * store the current name belongs to. An error while opening is kept and rethrown by
 * Style_Administration after exec returns.
 */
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
#include <utility>

#include "kml/library/QuenloLibrary.h"
#include "kml/styles/StyleFiles.h"
#include "kml/gui/StyleWidgets.h"
#include "platform/Guard.h"
#include "platform/TextCodec.h"
#include "platform/UiService.h"
#include "platform/WindowSize.h"
#include "shared/ProxyProperties.h"

namespace {

// toScreen may not round-trip every name, so all writes, lookups and comparisons use these stored
// bytes rather than the shown text.
constexpr int NameRole = Qt::UserRole;  // the bytes of a list entry as the file holds them

QString toScreen(const std::string& bytes) { return zel::toQString(bytes); }
std::string fromScreen(const QString& text) { return zel::fromQString(text); }

// The item must not be null; callers get it from selectedItem or item(i) within count().
std::string itemBytes(const QListWidgetItem* item) { return item->data(NameRole).toByteArray().toStdString(); }

void addItem(QListWidget* list, const std::string& bytes) {
  // Constructing with the list as parent appends the item, and the list owns it from then on.
  auto* item = new QListWidgetItem(toScreen(bytes), list);
  item->setData(NameRole, QByteArray::fromStdString(bytes));
}

// The selected entry of a list, or null.
QListWidgetItem* selectedItem(const QListWidget* list) {
  // The current item can remain after its selection is cleared; requiring isSelected makes the
  // buttons act only on an entry the user can see selected.
  QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

// Strips only spaces and tabs at both ends; a string of blanks becomes empty.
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
  // The kinds match the radio buttons: 1 no colour, 2 assigned, 3 own colour.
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
  // Erasing first drops keys the old section had, so the section holds exactly the keys below, in
  // this order.
  ini.eraseSection(name);
  ini.writeString(name, StyleKey::IconHref, v.href);
  ini.writeFloat(name, StyleKey::IconScale, v.iconScale);
  ini.writeInteger(name, StyleKey::IconOpacity, v.iconOpacity);
  if (v.colorKind >= 1 && v.colorKind <= 3) {
    ini.writeInteger(name, StyleKey::IconColorKind, v.colorKind);
    // The colour is kept only for kind 3; kinds 1 and 2 write 0xFFFFFF, the same value kindColor
    // starts with.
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
  // Each style write reaches the file at once; there is no separate commit when the dialog closes.
  ini.updateFile();
}

// An anchor is a whole number of pixels: halves go to the even neighbour.
int roundAnchor(double v) { return static_cast<int>(std::nearbyint(std::clamp(v, -1e6, 1e6))); }

QSpinBox* percentEdit(QWidget* parent, const char* name) {
  // Range 0 to 100, starting at 100; the value saved is the bare integer, and the suffix is for
  // display only.
  auto* e = new QSpinBox(parent);
  e->setObjectName(name);
  e->setRange(0, 100);
  e->setValue(100);
  e->setSuffix(" %");
  return e;
}

// A real-number edit for a scale from `minimum` to 3, in tenths.
FloatSpinEdit* scaleEdit(QWidget* parent, const char* name, double minimum) {
  // Page keys move by 0.2 through FloatSpinEdit. With one decimal, QDoubleSpinBox rounds a loaded
  // value such as 1.25 to 1.3, and a later save writes the rounded value.
  auto* e = new FloatSpinEdit(parent);
  e->setObjectName(name);
  e->setRange(minimum, 3);
  e->setSingleStep(0.1);
  e->setLargeStep(0.2);
  e->setDecimals(1);
  e->setValue(1);
  return e;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
  // The buddy gives the label's mnemonic focus to the edit.
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

}  // namespace

StylesDialog::StylesDialog(StyleFiles& files, const KmlStyle& defaultStyle, std::string stylesFolder, QWidget* owner)
    : QDialog(owner), styleFiles_(files), defaultStyle_(defaultStyle), stylesFolder_(std::move(stylesFolder)) {
  setObjectName("F_Styles");
  // Texts and numbers ("1.0", "1,0") in the program's language, which may have been
  // switched since the start.
  translations_.load();
  // The locale of the spin boxes decides the decimal separator shown and accepted.
  setLocale(zel::Translation::programLocale());
  buildUi();
  // Makes the styles page the current tab explicitly, after the pages are added.
  tabs_->setCurrentWidget(stylesPage_);
}

QString StylesDialog::t(const char* sourceText) const { return translations_.text("TF_Styles", sourceText); }

StylesDialog::~StylesDialog() {
  // Released without being closed (never shown, or destroyed by its owner).
  if (storesOpen_) closeStyleFiles();
}

void StylesDialog::buildUi() {
  setWindowTitle(t(QT_TR_NOOP("Style administration")));
  // No close box: the dialog is closed with its OK button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  zel::resizeWithinScreen(this, 802, 448);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("ElPC_Administration");
  okButton_ = new QPushButton(t(QT_TR_NOOP("OK")), this);
  okButton_->setObjectName("Button2");
  // done(Accepted) closes the style files before the dialog ends.
  connect(okButton_, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

  // Each page is created without a parent; addTab reparents it to the tab widget, which then owns
  // it.
  stylesPage_ = buildStylesPage();
  variablesPage_ = buildVariablesPage();
  tabs_->addTab(stylesPage_, t(QT_TR_NOOP("Styles")));
  tabs_->addTab(variablesPage_, t(QT_TR_NOOP("Variables")));

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(okButton_);
  auto* top = new QVBoxLayout(this);
  top->addWidget(tabs_, 1);
  top->addLayout(bottom);

  // Enter in an edit must not close the form or trigger a button the user did not choose.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  // Connected last, once every widget the handlers use exists.
  connectHandlers();
}

// Page "Styles": the two lists on the left, the editor on the right.
QWidget* StylesDialog::buildStylesPage() {
  auto* page = new QWidget;
  page->setObjectName("ElPC_Administration_TS_Styles");
  QGridLayout* lists = buildStyleLists(page);

  nameEdit_ = new QLineEdit(page);
  nameEdit_->setObjectName("ElE_ID");
  QGroupBox* iconGroup = buildIconGroup(page);
  QGroupBox* labelGroup = buildLabelGroup(page);
  // The balloon group also creates balloonTextEdit_, so it must be built before the grid row that
  // places that edit.
  QGroupBox* balloonGroup = buildBalloonGroup(page);
  saveButton_ = new QPushButton(t(QT_TR_NOOP("Save")), page);
  saveButton_->setObjectName("B_Save");

  auto* editor = new QGridLayout;
  editor->addWidget(labelFor(t(QT_TR_NOOP("Name:")), nameEdit_, page), 0, 0);
  editor->addWidget(nameEdit_, 0, 1, 1, 2);
  editor->addWidget(iconGroup, 1, 0, 1, 3);
  editor->addWidget(labelGroup, 2, 0, 1, 2);
  editor->addWidget(balloonGroup, 2, 2);
  // Adding balloonTextEdit_ to this grid reparents it from the balloon group to the page.
  editor->addWidget(labelFor(t(QT_TR_NOOP("Text:")), balloonTextEdit_, page), 3, 0);
  editor->addWidget(balloonTextEdit_, 3, 1, 1, 2);
  editor->addWidget(saveButton_, 4, 2, Qt::AlignRight);
  editor->setColumnStretch(1, 1);
  editor->setColumnStretch(2, 1);
  // The empty stretch row keeps the editor's rows at the top when the page is taller than they
  // need.
  editor->setRowStretch(5, 1);

  auto* styles = new QHBoxLayout(page);
  styles->addLayout(lists, 1);
  styles->addLayout(editor, 3);
  return page;
}

// The user's styles with their buttons above the system's.
QGridLayout* StylesDialog::buildStyleLists(QWidget* page) {
  userStyleList_ = new QListWidget(page);
  userStyleList_->setObjectName("ElLB_Styles_User");
  newUserStyleButton_ = new QPushButton(t(QT_TR_NOOP("New")), page);
  newUserStyleButton_->setObjectName("B_Style_User_New");
  copyUserStyleButton_ = new QPushButton(t(QT_TR_NOOP("Copy")), page);
  copyUserStyleButton_->setObjectName("B_Style_User_Copy");
  deleteUserStyleButton_ = new QPushButton(t(QT_TR_NOOP("Delete")), page);
  deleteUserStyleButton_->setObjectName("B_Style_User_Delete");
  systemStyleList_ = new QListWidget(page);
  systemStyleList_->setObjectName("ElLB_Styles_System");
  copySystemStyleButton_ = new QPushButton(t(QT_TR_NOOP("Copy")), page);
  copySystemStyleButton_->setObjectName("B_Style_System_Copy");

  // The buttons two by two, so that the lists leave the editor its room on a small screen.
  auto* lists = new QGridLayout;
  lists->addWidget(labelFor(t(QT_TR_NOOP("User:")), userStyleList_, page), 0, 0, 1, 2);
  lists->addWidget(userStyleList_, 1, 0, 1, 2);
  lists->addWidget(newUserStyleButton_, 2, 0);
  lists->addWidget(copyUserStyleButton_, 2, 1);
  lists->addWidget(deleteUserStyleButton_, 3, 0);
  lists->addWidget(labelFor(t(QT_TR_NOOP("System:")), systemStyleList_, page), 4, 0, 1, 2);
  lists->addWidget(systemStyleList_, 5, 0, 1, 2);
  lists->addWidget(copySystemStyleButton_, 6, 1);
  // The user list gets three parts of the extra height and the system list two.
  lists->setRowStretch(1, 3);
  lists->setRowStretch(5, 2);
  return lists;
}

// Icon address with its preview, scale, opacity, anchor and colour.
QGroupBox* StylesDialog::buildIconGroup(QWidget* page) {
  auto* iconGroup = new QGroupBox(t(QT_TR_NOOP("Icon-Style:")), page);
  iconHrefEdit_ = new QLineEdit(iconGroup);
  iconHrefEdit_->setObjectName("ElE_IconStyle_Icon_href");
  iconPreviewLabel_ = new QLabel(iconGroup);
  iconPreviewLabel_->setObjectName("ElL_IconStyle_Icon_href_Anzeige");
  // Plain text, so an address containing markup is shown as typed.
  iconPreviewLabel_->setTextFormat(Qt::PlainText);
  iconPreviewLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Ignored horizontally, so a long address cannot widen the form; the text is cut off instead.
  iconPreviewLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QPalette grey = iconPreviewLabel_->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  iconPreviewLabel_->setPalette(grey);
  iconScaleEdit_ = scaleEdit(iconGroup, "ElFSE_IconStyle_scale", 0);
  iconOpacityEdit_ = percentEdit(iconGroup, "ElSE_IconStyle_opacity");
  anchorXEdit_ = new QSpinBox(iconGroup);
  anchorXEdit_->setObjectName("ElSE_IconStyle_hotSpot_x");
  anchorYEdit_ = new QSpinBox(iconGroup);
  anchorYEdit_->setObjectName("ElSE_IconStyle_hotSpot_y");
  for (QSpinBox* e : {anchorXEdit_, anchorYEdit_}) {
    // Loaded anchors are rounded by roundAnchor and then clamped by the spin box to this range,
    // e.g. 12.5 becomes 12 and 20000 becomes 9999.
    e->setRange(-9999, 9999);
    e->setValue(6);
  }
  QGroupBox* colorGroup = buildIconColorGroup(iconGroup);

  auto* icon = new QGridLayout(iconGroup);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Icon:")), iconHrefEdit_, iconGroup), 0, 0);
  icon->addWidget(iconHrefEdit_, 0, 1, 1, 8);
  icon->addWidget(iconPreviewLabel_, 1, 1, 1, 8);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Scale:")), iconScaleEdit_, iconGroup), 2, 0);
  icon->addWidget(iconScaleEdit_, 2, 1);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), iconOpacityEdit_, iconGroup), 2, 2);
  icon->addWidget(iconOpacityEdit_, 2, 3);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Anchor x:")), anchorXEdit_, iconGroup), 2, 4);
  icon->addWidget(anchorXEdit_, 2, 5);
  icon->addWidget(labelFor(t(QT_TR_NOOP("Anchor y:")), anchorYEdit_, iconGroup), 2, 6);
  icon->addWidget(anchorYEdit_, 2, 7);
  icon->addWidget(colorGroup, 3, 0, 1, 9);
  icon->setColumnStretch(8, 1);
  return iconGroup;
}

// The icon's colour kind: none, the assigned colour or a colour of its own.
QGroupBox* StylesDialog::buildIconColorGroup(QGroupBox* iconGroup) {
  iconColorGroup_ = new QGroupBox(t(QT_TR_NOOP("Icon color")), iconGroup);
  iconColorGroup_->setObjectName("ElGB_Color");
  // The three radio buttons share iconColorGroup_ as parent, which makes them exclusive; none is
  // checked at first, so saving before a style with kind 1 to 3 is loaded writes kind 0.
  noIconColorButton_ = new QRadioButton(t(QT_TR_NOOP("No")), iconColorGroup_);
  noIconColorButton_->setObjectName("ElGB_Color_RB_No");
  assignedIconColorButton_ = new QRadioButton(t(QT_TR_NOOP("Assigned")), iconColorGroup_);
  assignedIconColorButton_->setObjectName("ElGB_Color_RB_Assigned");
  ownIconColorButton_ = new QRadioButton(t(QT_TR_NOOP("Color:")), iconColorGroup_);
  ownIconColorButton_->setObjectName("ElGB_Color_RB_Color");
  iconColorCombo_ = new ColorCombo(translations_, iconColorGroup_);
  iconColorCombo_->setObjectName("ElCC_IconStyle_ColorStyle_colorKind_Color_Color");
  iconColorCombo_->setAccessibleName(t(QT_TR_NOOP("Icon color")));
  auto* colorRow = new QHBoxLayout(iconColorGroup_);
  colorRow->addWidget(noIconColorButton_);
  colorRow->addWidget(assignedIconColorButton_);
  colorRow->addWidget(ownIconColorButton_);
  colorRow->addWidget(iconColorCombo_, 1);
  return iconColorGroup_;
}

// Text colour, scale and opacity of the label.
QGroupBox* StylesDialog::buildLabelGroup(QWidget* page) {
  auto* labelGroup = new QGroupBox(t(QT_TR_NOOP("Label-Style:")), page);
  labelColorCombo_ = new ColorCombo(translations_, labelGroup);
  labelColorCombo_->setObjectName("ElCC_LabelStyle_textColor");
  // The label scale starts at 0.5, the icon scale at 0.
  labelScaleEdit_ = scaleEdit(labelGroup, "ElFSE_LabelStyle_scale", 0.5);
  labelOpacityEdit_ = percentEdit(labelGroup, "ElSE_LabelStyle_opacity");
  // One value a row, as in the balloon's group beside it.
  auto* label = new QGridLayout(labelGroup);
  label->addWidget(labelFor(t(QT_TR_NOOP("Text-Color:")), labelColorCombo_, labelGroup), 0, 0);
  label->addWidget(labelColorCombo_, 0, 1);
  label->addWidget(labelFor(t(QT_TR_NOOP("Scale:")), labelScaleEdit_, labelGroup), 1, 0);
  label->addWidget(labelScaleEdit_, 1, 1, Qt::AlignLeft);
  label->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), labelOpacityEdit_, labelGroup), 2, 0);
  label->addWidget(labelOpacityEdit_, 2, 1, Qt::AlignLeft);
  label->setColumnStretch(1, 1);
  return labelGroup;
}

// Background colour, opacity and text colour of the balloon; its text edit sits below the
// groups, in the editor's own rows.
QGroupBox* StylesDialog::buildBalloonGroup(QWidget* page) {
  auto* balloonGroup = new QGroupBox(t(QT_TR_NOOP("Balloon-Style:")), page);
  balloonBackgroundCombo_ = new ColorCombo(translations_, balloonGroup);
  balloonBackgroundCombo_->setObjectName("ElCC_BalloonStyle_bgColor");
  balloonOpacityEdit_ = percentEdit(balloonGroup, "ElSE_BalloonStyle_opacity");
  balloonTextColorCombo_ = new ColorCombo(translations_, balloonGroup);
  balloonTextColorCombo_->setObjectName("ElCC_BalloonStyle_textColor");
  balloonTextEdit_ = new QLineEdit(balloonGroup);
  balloonTextEdit_->setObjectName("ElE_BalloonStyle_text");
  auto* balloon = new QGridLayout(balloonGroup);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Background-Color:")), balloonBackgroundCombo_, balloonGroup), 0, 0);
  balloon->addWidget(balloonBackgroundCombo_, 0, 1);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Opacity:")), balloonOpacityEdit_, balloonGroup), 1, 0);
  balloon->addWidget(balloonOpacityEdit_, 1, 1, Qt::AlignLeft);
  balloon->addWidget(labelFor(t(QT_TR_NOOP("Text-Color:")), balloonTextColorCombo_, balloonGroup), 2, 0);
  balloon->addWidget(balloonTextColorCombo_, 2, 1);
  balloon->setColumnStretch(1, 1);
  return balloonGroup;
}

// Page "Variables": the user's variables with their buttons beside the system's.
QWidget* StylesDialog::buildVariablesPage() {
  auto* page = new QWidget;
  page->setObjectName("ElPC_Administration_TS_Variables");
  userVariableList_ = new QListWidget(page);
  userVariableList_->setObjectName("ElLB_Variables_User");
  newVariableButton_ = new QPushButton(t(QT_TR_NOOP("New")), page);
  newVariableButton_->setObjectName("B_Variable_New");
  deleteVariableButton_ = new QPushButton(t(QT_TR_NOOP("Delete")), page);
  deleteVariableButton_->setObjectName("B_Variable_Delete");
  systemVariableList_ = new QListWidget(page);
  systemVariableList_->setObjectName("ElLB_Variables_System");
  auto* vars = new QGridLayout(page);
  vars->addWidget(labelFor(t(QT_TR_NOOP("User:")), userVariableList_, page), 0, 0);
  vars->addWidget(userVariableList_, 1, 0);
  auto* varButtons = new QHBoxLayout;
  varButtons->addWidget(newVariableButton_);
  varButtons->addWidget(deleteVariableButton_);
  varButtons->addStretch(1);
  vars->addLayout(varButtons, 2, 0);
  vars->addWidget(labelFor(t(QT_TR_NOOP("System:")), systemVariableList_, page), 0, 1);
  vars->addWidget(systemVariableList_, 1, 1);
  vars->setColumnStretch(0, 1);
  vars->setColumnStretch(1, 1);
  return page;
}

void StylesDialog::connectHandlers() {
  // A click on a list entry, or moving through a list with the keys, loads the style.
  connect(userStyleList_, &QListWidget::itemClicked, this, zel::guardedSlot(this, [this] { loadSelectedUserStyle(); }));
  connect(systemStyleList_, &QListWidget::itemClicked, this,
          zel::guardedSlot(this, [this] { loadSelectedSystemStyle(); }));
  // Only key moves in a focused list reload the form; clearing and refilling the list, or
  // setCurrentRow in copyStyle, change the row without focus and leave the form alone.
  connect(userStyleList_, &QListWidget::currentRowChanged, this, zel::guardedSlot(this, [this] {
            if (userStyleList_->hasFocus()) loadSelectedUserStyle();
          }));
  connect(systemStyleList_, &QListWidget::currentRowChanged, this, zel::guardedSlot(this, [this] {
            if (systemStyleList_->hasFocus()) loadSelectedSystemStyle();
          }));
  connect(saveButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { saveStyle(); }));
  connect(newUserStyleButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { createUserStyle(); }));
  connect(deleteUserStyleButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { deleteUserStyle(); }));
  connect(copyUserStyleButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { copyUserStyle(); }));
  connect(copySystemStyleButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { copySystemStyle(); }));
  connect(newVariableButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { addVariable(); }));
  connect(userVariableList_, &QListWidget::itemDoubleClicked, this,
          zel::guardedSlot(this, [this] { changeVariable(); }));
  connect(deleteVariableButton_, &QPushButton::clicked, this, zel::guardedSlot(this, [this] { deleteVariable(); }));
  // The preview depends on both the address and the name, because the name decides which store's
  // variables are resolved.
  connect(iconHrefEdit_, &QLineEdit::textChanged, this, [this] { showIconHrefPreview(); });
  connect(nameEdit_, &QLineEdit::textChanged, this, [this] { showIconHrefPreview(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { showIconHrefPreview(); });
}

void StylesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Files are opened on the first show only; later shows, e.g. after a minimise, leave them as
  // they are.
  if (shownOnce_) return;
  shownOnce_ = true;
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  try {
    // Opened here rather than in the constructor, so a failure can end the dialog through done
    // while the error is kept for the caller.
    openStyleFiles();
  } catch (...) {
    // Without its files the form has nothing to show: it closes, and the error goes to the
    // caller of Style_Administration.
    closeStyleFiles();
    openFailure_ = std::current_exception();
    // Queued, so the rejection runs from exec's event loop after the show has finished.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
  }
}

void StylesDialog::done(int result) {
  // Closing comes first, so every way the dialog ends releases the stores.
  closeStyleFiles();
  QDialog::done(result);
}

void StylesDialog::openStyleFiles() {
  // Set before the stores open, so closeStyleFiles also undoes a partial open after an exception.
  storesOpen_ = true;
  for (StyleStore store : {StyleStore::User, StyleStore::System}) {
    openStyleStore(styleFiles_[store], styleFileName(stylesFolder_, store));
    // Fills the store's cached variables, which fillVariableList and the preview read.
    loadStyleVariables(styleFiles_[store]);
  }
  fillStyleList(userStyleList_, StyleStore::User);
  fillStyleList(systemStyleList_, StyleStore::System);
  fillVariableList(userVariableList_, StyleStore::User);
  fillVariableList(systemVariableList_, StyleStore::System);
  showIconHrefPreview();
}

void StylesDialog::closeStyleFiles() {
  if (!storesOpen_) return;
  storesOpen_ = false;
  closeStyleStore(styleFiles_[StyleStore::User]);
  closeStyleStore(styleFiles_[StyleStore::System]);
}

void StylesDialog::fillStyleList(QListWidget* list, StyleStore store) {
  Ini& s = styleFiles_[store];
  list->clear();
  // Refreshes the store's cached section list from the file; a store without ini gives an empty
  // list.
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

void StylesDialog::fillVariableList(QListWidget* list, StyleStore store) {
  list->clear();
  // Reads the cached variables, so loadStyleVariables must run after a file change and before this
  // fill.
  for (const std::string& line : styleFiles_[store].variables) addItem(list, line);
}

void StylesDialog::saveVariablesFromList(QListWidget* list, StyleStore store) {
  // Requires an open user ini; it is dereferenced without a check.
  zel::IniFile& ini = *styleFiles_[store].ini;
  ini.eraseSection(StyleVariablesSection);
  for (int i = 0; i < list->count(); ++i) {
    const std::string line = itemBytes(list->item(i));
    const std::size_t eq = line.find('=');
    // Lines without '=' are dropped; only the first '=' splits, so "$c=a=b" writes key "$c" with
    // value "a=b". The file is not written here; the caller calls updateFile.
    if (eq == std::string::npos) continue;
    ini.writeString(StyleVariablesSection, line.substr(0, eq), line.substr(eq + 1));
  }
}

void StylesDialog::loadStyleIntoForm(const std::string& name) {
  // Set first, so styleName returns these exact bytes while the name edit is unchanged.
  loadedName_ = name;
  nameEdit_->setText(toScreen(name));
  const Ini& store = styleFiles_[isSystemStyleName(name) ? StyleStore::System : StyleStore::User];
  // With no ini for the store, only the name changes; the other fields keep the previous style's
  // values.
  if (!store.ini) return;
  const zel::IniFile& ini = *store.ini;
  const KmlStyle& d = defaultStyle_;
  iconHrefEdit_->setText(toScreen(ini.readString(name, StyleKey::IconHref, d.iconStyle.href)));
  // Called directly because setText emits textChanged only when the text actually changes.
  showIconHrefPreview();
  iconScaleEdit_->setValue(ini.readFloat(name, StyleKey::IconScale, d.iconStyle.scale));
  iconOpacityEdit_->setValue(ini.readInteger(name, StyleKey::IconOpacity, d.iconStyle.opacity));
  switch (ini.readInteger(name, StyleKey::IconColorKind, d.iconStyle.colorStyle.colorKind)) {
    case 1:
      noIconColorButton_->setChecked(true);
      break;
    case 2:
      assignedIconColorButton_->setChecked(true);
      break;
    case 3:
      ownIconColorButton_->setChecked(true);
      iconColorCombo_->setColorValue(
          ini.readInteger(name, StyleKey::IconKindColor, d.iconStyle.colorStyle.colorKindColor));
      break;
    default:
      break;  // the buttons stay as they were
  }
  // The file keeps the hot spot as a real number, and the spin box shows it rounded to whole
  // pixels.
  anchorXEdit_->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotX, d.iconStyle.hotSpot.x)));
  anchorYEdit_->setValue(roundAnchor(ini.readFloat(name, StyleKey::IconHotSpotY, d.iconStyle.hotSpot.y)));
  labelColorCombo_->setColorValue(ini.readInteger(name, StyleKey::LabelColor, d.labelStyle.colorStyle.color));
  labelScaleEdit_->setValue(ini.readFloat(name, StyleKey::LabelScale, d.labelStyle.scale));
  labelOpacityEdit_->setValue(ini.readInteger(name, StyleKey::LabelOpacity, d.labelStyle.opacity));
  balloonBackgroundCombo_->setColorValue(ini.readInteger(name, StyleKey::BalloonBgColor, d.balloonStyle.bgColor));
  balloonOpacityEdit_->setValue(ini.readInteger(name, StyleKey::BalloonOpacity, d.balloonStyle.opacity));
  balloonTextColorCombo_->setColorValue(ini.readInteger(name, StyleKey::BalloonTextColor, d.balloonStyle.textColor));
  balloonTextEdit_->setText(toScreen(ini.readString(name, StyleKey::BalloonText, d.balloonStyle.text)));
}

void StylesDialog::saveStyleFromForm(const std::string& name) {
  StyleSectionValues v;
  v.href = fromScreen(iconHrefEdit_->text());
  v.iconScale = iconScaleEdit_->value();
  v.iconOpacity = iconOpacityEdit_->value();
  v.colorKind = noIconColorButton_->isChecked()         ? 1
                : assignedIconColorButton_->isChecked() ? 2
                : ownIconColorButton_->isChecked()      ? 3
                                                        : 0;
  // Read whatever the kind; writeStyleSection keeps it only when the kind is 3.
  v.kindColor = iconColorCombo_->colorValue();
  v.hotSpotX = anchorXEdit_->value();
  v.hotSpotY = anchorYEdit_->value();
  v.labelColor = labelColorCombo_->colorValue();
  v.labelScale = labelScaleEdit_->value();
  v.labelOpacity = labelOpacityEdit_->value();
  v.balloonBgColor = balloonBackgroundCombo_->colorValue();
  v.balloonOpacity = balloonOpacityEdit_->value();
  v.balloonTextColor = balloonTextColorCombo_->colorValue();
  v.balloonText = fromScreen(balloonTextEdit_->text());
  // Always written to the user store; saveStyle rejects system names before this is reached.
  writeStyleSection(*styleFiles_[StyleStore::User].ini, name, v);
}

std::string StylesDialog::styleName() const {
  const QString text = nameEdit_->text().trimmed();
  // The name as loaded keeps its bytes (a name of an older file need not be UTF-8).
  if (!loadedName_.empty() && text == toScreen(loadedName_).trimmed()) return trimmed(loadedName_);
  return fromScreen(text);
}

void StylesDialog::loadSelectedUserStyle() {
  if (QListWidgetItem* item = selectedItem(userStyleList_)) loadStyleIntoForm(itemBytes(item));
}

void StylesDialog::loadSelectedSystemStyle() {
  if (QListWidgetItem* item = selectedItem(systemStyleList_)) loadStyleIntoForm(itemBytes(item));
}

void StylesDialog::saveStyle() {
  const std::string name = styleName();
  // An empty name or a missing user ini ends the save without a message.
  if (name.empty() || !styleFiles_[StyleStore::User].ini) return;
  if (isSystemStyleName(name)) {
    zel::ui().message(this, zel::MsgType::Error, t(QT_TR_NOOP("\"_\" not allowed as first char of name")),
                      zel::MsgButtons::Ok);
    nameEdit_->setFocus();
    return;
  }
  // Writing a name that already exists replaces that section, because writeStyleSection erases it
  // first.
  saveStyleFromForm(name);
  fillStyleList(userStyleList_, StyleStore::User);
}

void StylesDialog::createUserStyle() {
  if (!styleFiles_[StyleStore::User].ini) return;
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
  // Always writes the name "New"; an existing section "New" is erased and rewritten with the
  // defaults.
  writeStyleSection(*styleFiles_[StyleStore::User].ini, "New", v);
  fillStyleList(userStyleList_, StyleStore::User);
}

void StylesDialog::deleteUserStyle() {
  QListWidgetItem* item = selectedItem(userStyleList_);
  if (!item || !styleFiles_[StyleStore::User].ini) return;
  const std::string name = itemBytes(item);
  const QString question = t(QT_TR_NOOP("Really delete the style %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  // Also a section head without entries, which would otherwise stay in the list for good.
  styleFiles_[StyleStore::User].ini->eraseSection(name);
  styleFiles_[StyleStore::User].ini->updateFile();
  fillStyleList(userStyleList_, StyleStore::User);
}

void StylesDialog::copyStyle(StyleStore fromStore, const std::string& name, std::string newName) {
  // Both stores must have an ini; copyUserStyle and copySystemStyle check this before calling.
  const zel::IniFile& from = *styleFiles_[fromStore].ini;
  zel::IniFile& user = *styleFiles_[StyleStore::User].ini;
  std::vector<std::pair<std::string, std::string>> entries;
  // All entries are read before any write, because for a user copy the source and target are the
  // same file.
  for (const std::string& key : from.readSection(name)) entries.emplace_back(key, from.readString(name, key, ""));
  const std::string suffix = " " + fromScreen(t(QT_TR_NOOP("new")));
  // A user copy always gets at least one suffix, e.g. "Route" becomes "Route new"; any copy adds
  // further suffixes while the name is taken, e.g. "Route new new".
  if (fromStore == StyleStore::User) newName += suffix;
  while (user.sectionExists(newName)) newName += suffix;
  for (const auto& [key, value] : entries) user.writeString(newName, key, value);
  user.updateFile();
  fillStyleList(userStyleList_, StyleStore::User);
  // Selects the copy; the list has no focus then, so the currentRowChanged handler does not load
  // it, and the call below does.
  for (int i = 0; i < userStyleList_->count(); ++i) {
    if (itemBytes(userStyleList_->item(i)) == newName) {
      userStyleList_->setCurrentRow(i);
      break;
    }
  }
  loadStyleIntoForm(newName);
}

void StylesDialog::copyUserStyle() {
  QListWidgetItem* item = selectedItem(userStyleList_);
  if (!item || !styleFiles_[StyleStore::User].ini) return;
  const std::string name = itemBytes(item);
  copyStyle(StyleStore::User, name, name);
}

void StylesDialog::copySystemStyle() {
  QListWidgetItem* item = selectedItem(systemStyleList_);
  if (!item || !styleFiles_[StyleStore::User].ini || !styleFiles_[StyleStore::System].ini) return;
  const std::string name = itemBytes(item);
  // The user copy of "_Std" is "Std". It must not start with "_" itself, or it would be
  // looked up in the system file; an empty rest gives the name "new".
  std::string base = name.substr(1);
  while (!base.empty() && (base.front() == '_' || base.front() == ' ' || base.front() == '\t')) base.erase(0, 1);
  base = trimmed(base);
  if (base.empty()) base = fromScreen(t(QT_TR_NOOP("new")));
  copyStyle(StyleStore::System, name, base);
}

void StylesDialog::addVariable() {
  if (!styleFiles_[StyleStore::User].ini) return;
  const QString caption = t(QT_TR_NOOP("Variable"));
  // Both values are asked before either is checked; a cancelled box counts as empty, and then
  // nothing is written.
  const QString name = zel::ui().inputBox(this, caption, t(QT_TR_NOOP("Please insert name:")), {}).value_or(QString());
  const QString value =
      zel::ui().inputBox(this, caption, t(QT_TR_NOOP("Please insert value:")), {}).value_or(QString());
  if (name.isEmpty() || value.isEmpty()) return;
  std::string key = fromScreen(name);
  // A name without a leading '$' gets one, e.g. "colour" becomes "$colour".
  if (key.front() != '$') key.insert(0, "$");
  Ini& store = styleFiles_[StyleStore::User];
  store.ini->writeString(StyleVariablesSection, key, fromScreen(value));
  store.ini->updateFile();
  // Refreshes the cached variables before the list is filled from them.
  loadStyleVariables(store);
  fillVariableList(userVariableList_, StyleStore::User);
}

void StylesDialog::changeVariable() {
  QListWidgetItem* item = selectedItem(userVariableList_);
  if (!item || !styleFiles_[StyleStore::User].ini) return;
  const std::string line = itemBytes(item);
  const std::size_t eq = line.find('=');
  const std::string name = line.substr(0, eq);
  // A line without '=' is all name, with an empty current value.
  const std::string current = eq == std::string::npos ? std::string() : line.substr(eq + 1);
  const std::optional<QString> answer =
      zel::ui().inputBox(this, t(QT_TR_NOOP("Change value")), t(QT_TR_NOOP("Please insert value:")), toScreen(current));
  // A cancel or an empty answer leaves the variable unchanged.
  if (!answer || answer->isEmpty()) return;
  const std::string changed = name + "=" + fromScreen(*answer);
  item->setText(toScreen(changed));
  item->setData(NameRole, QByteArray::fromStdString(changed));
  Ini& store = styleFiles_[StyleStore::User];
  // The whole section is rewritten from the list, so the list item is updated first; this list is
  // not refilled, because the item already shows the new line.
  saveVariablesFromList(userVariableList_, StyleStore::User);
  store.ini->updateFile();
  loadStyleVariables(store);
}

void StylesDialog::deleteVariable() {
  QListWidgetItem* item = selectedItem(userVariableList_);
  if (!item || !styleFiles_[StyleStore::User].ini) return;
  const std::string line = itemBytes(item);
  // The key is the text before the first '='.
  const std::string name = line.substr(0, line.find('='));
  const QString question = t(QT_TR_NOOP("Really delete the variable %1?")).arg(toScreen(name));
  if (zel::ui().message(this, zel::MsgType::Confirmation, question, zel::MsgButtons::YesNo) != zel::MsgAnswer::Yes)
    return;
  Ini& store = styleFiles_[StyleStore::User];
  store.ini->deleteKey(StyleVariablesSection, name);
  store.ini->updateFile();
  loadStyleVariables(store);
  fillVariableList(userVariableList_, StyleStore::User);
}

void StylesDialog::showIconHrefPreview() {
  // Variables are resolved from the store of the current name, so a system style's address uses
  // the system variables; the result is shown in parentheses.
  const Ini& store = styleFiles_[isSystemStyleName(styleName()) ? StyleStore::System : StyleStore::User];
  const std::string shown = replaceStyleVariables(fromScreen(iconHrefEdit_->text()), store);
  iconPreviewLabel_->setText("(" + toScreen(shown) + ")");
}

ZELVORA_EXPORT void Style_Administration(QWidget* appHandle, const std::string& styleFileBase) {
  QuenloLibrary& library = currentQuenloLibrary();
  AppHandleScope handOver(library.appHandle, appHandle);
  // The dialog opens the style files itself in showEvent and closes them again in done or its
  // destructor.
  StylesDialog form(library.styleFiles, library.defaultStyle, styleFileBase, library.appHandle);
  form.exec();
  // An error from opening the files, kept by showEvent, goes to the caller once exec has returned.
  if (form.openFailure()) std::rethrow_exception(form.openFailure());
}
