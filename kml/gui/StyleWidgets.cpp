/*
 * Builds the colour combo and the large-step spin edit. Each combo entry holds its colour code as
 * item data, with an icon drawn from that code and a name taken from the translations. The last
 * entry holds no data and opens a colour dialog instead of standing for a colour. setColorValue
 * selects a matching entry, or adds one custom entry just before that last one. onActivated turns
 * a dialog choice back into a code by the same path, and previousIndex_ holds the selection the
 * dialog starts from and returns to on cancel.
 */
#include "kml/gui/StyleWidgets.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <cstdlib>

#include "kml/styles/StyleFiles.h"
#include "kml/library/LibraryTranslation.h"

namespace {

// Catalogue context for every entry name; it matches the context given to QT_TRANSLATE_NOOP in the
// tables, so the extracted texts and the lookups agree.
constexpr const char* TextContext = "TColorCombo";
// Stored as a bool beside the code, which sits under Qt::UserRole, the role setItemData and
// currentData use by default; customIndex looks for this flag, so at most one custom entry is ever
// added.
constexpr int CustomRole = Qt::UserRole + 1;  // marks the entry of a colour without its own entry

// Pairs the untranslated name, which is the catalogue key, with the code that becomes the entry's
// data.
struct NamedColor {
  const char* name;
  KmlColor code;
};

// Codes in $00BBGGRR order.
constexpr NamedColor BasicColors[] = {
    {QT_TRANSLATE_NOOP("TColorCombo", "Black"), 0x000000},  {QT_TRANSLATE_NOOP("TColorCombo", "Maroon"), 0x000080},
    {QT_TRANSLATE_NOOP("TColorCombo", "Green"), 0x008000},  {QT_TRANSLATE_NOOP("TColorCombo", "Olive"), 0x008080},
    {QT_TRANSLATE_NOOP("TColorCombo", "Navy"), 0x800000},   {QT_TRANSLATE_NOOP("TColorCombo", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("TColorCombo", "Teal"), 0x808000},   {QT_TRANSLATE_NOOP("TColorCombo", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("TColorCombo", "Silver"), 0xC0C0C0}, {QT_TRANSLATE_NOOP("TColorCombo", "Red"), 0x0000FF},
    {QT_TRANSLATE_NOOP("TColorCombo", "Lime"), 0x00FF00},   {QT_TRANSLATE_NOOP("TColorCombo", "Yellow"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("TColorCombo", "Blue"), 0xFF0000},   {QT_TRANSLATE_NOOP("TColorCombo", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("TColorCombo", "Aqua"), 0xFFFF00},   {QT_TRANSLATE_NOOP("TColorCombo", "White"), 0xFFFFFF},
};

// System colours by number (25 has none).
constexpr NamedColor SystemColors[] = {
    {QT_TRANSLATE_NOOP("TColorCombo", "Scroll bar"), systemColorCode(0)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Desktop background"), systemColorCode(1)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Active caption"), systemColorCode(2)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Inactive caption"), systemColorCode(3)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Menu"), systemColorCode(4)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Window"), systemColorCode(5)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Window frame"), systemColorCode(6)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Menu text"), systemColorCode(7)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Window text"), systemColorCode(8)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Caption text"), systemColorCode(9)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Active border"), systemColorCode(10)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Inactive border"), systemColorCode(11)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Application workspace"), systemColorCode(12)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Highlight"), systemColorCode(13)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Highlight text"), systemColorCode(14)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Button face"), systemColorCode(15)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Button shadow"), systemColorCode(16)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Gray text"), systemColorCode(17)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Button text"), systemColorCode(18)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Inactive caption text"), systemColorCode(19)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Button highlight"), systemColorCode(20)},
    {QT_TRANSLATE_NOOP("TColorCombo", "3D dark shadow"), systemColorCode(21)},
    {QT_TRANSLATE_NOOP("TColorCombo", "3D light"), systemColorCode(22)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Info text"), systemColorCode(23)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Info background"), systemColorCode(24)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Hot light"), systemColorCode(26)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Gradient active caption"), systemColorCode(27)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Gradient inactive caption"), systemColorCode(28)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Menu highlight"), systemColorCode(29)},
    {QT_TRANSLATE_NOOP("TColorCombo", "Menu bar"), systemColorCode(30)},
};

// The low byte of colorToRGB's result is red, the next byte green and the third blue; e.g. a
// result of 0x0080FF gives QColor(255, 128, 0).
QColor qColorOf(KmlColor code) {
  const KmlColor rgb = colorToRGB(code);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A small swatch; no colour shows as a crossed-out box.
QIcon swatch(KmlColor code, bool none = false) {
  // Drawn 20 by 12 to match the combo's icon size; the rectangle is given as 19 by 11 because
  // drawRect with a one-pixel pen covers one pixel more in each direction.
  QPixmap pm(20, 12);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(96, 96, 96));
  if (none) {
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 19, 11);
    p.setPen(QColor(200, 0, 0));
    // The red diagonal runs from the lower left to the upper right inside the border.
    p.drawLine(1, 10, 18, 1);
  } else {
    p.setBrush(qColorOf(code));
    p.drawRect(0, 0, 19, 11);
  }
  return QIcon(pm);
}

// A negative code is shown as its decimal number, e.g. "-5"; any other code goes through qColorOf
// and prints as "#RRGGBB" in upper case.
QString codeText(KmlColor code) {
  if (code < 0) return QString::number(code);
  const QColor c = qColorOf(code);
  return c.name(QColor::HexRgb).toUpper();
}

}  // namespace

ColorCombo::ColorCombo(const QuenloTranslations& translations, QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(20, 12));
  // Sized for the common names; the long ones show in full in the open list.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(14);
  // Data -1 lets setColorValue(-1) find this entry, and colorValue returns -1 when it is selected.
  addItem(swatch(-1, true), translations.text(TextContext, QT_TRANSLATE_NOOP("TColorCombo", "None")), -1);
  for (const NamedColor& c : BasicColors) addItem(swatch(c.code), translations.text(TextContext, c.name), c.code);
  // Separators carry no data, so setColorValue's search skips them through the isValid check.
  insertSeparator(count());
  for (const NamedColor& c : SystemColors) addItem(swatch(c.code), translations.text(TextContext, c.name), c.code);
  insertSeparator(count());
  // Added without data; chooseIndex is always count() - 1, so this entry stays last even after a
  // custom entry is inserted in front of it.
  addItem(translations.text(TextContext, QT_TRANSLATE_NOOP("TColorCombo", "Custom...")));
  // Nothing is selected at first, so colorValue gives -1 until a value is set; this runs before
  // the connections below, so previousIndex_ stays -1.
  setCurrentIndex(-1);
  setMaxVisibleItems(20);
  connect(this, &QComboBox::activated, this, &ColorCombo::onActivated);
  // Every selection except the choose entry is remembered, so onActivated knows which entry to
  // start the dialog from and which to restore.
  connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i != chooseIndex()) previousIndex_ = i;
  });
}

// Invalid data means no selection, so the result is -1.
KmlColor ColorCombo::colorValue() const {
  const QVariant v = currentData();
  return v.isValid() ? static_cast<KmlColor>(v.toInt()) : -1;
}

// Linear scan for the entry flagged with CustomRole; -1 if none has been added yet.
int ColorCombo::customIndex() const {
  for (int i = 0; i < count(); ++i)
    if (itemData(i, CustomRole).toBool()) return i;
  return -1;
}

void ColorCombo::setColorValue(KmlColor value) {
  // Searches every entry before the choose entry, the custom one included, so setting a value that
  // the custom entry already holds selects it again without changing it.
  for (int i = 0; i < chooseIndex(); ++i) {
    const QVariant v = itemData(i);
    if (v.isValid() && static_cast<KmlColor>(v.toInt()) == value) {
      setCurrentIndex(i);
      return;
    }
  }
  // No entry matched: the single custom entry is reused, or created once at the choose entry's
  // index, which pushes "Custom..." one place down.
  int i = customIndex();
  if (i < 0) {
    i = chooseIndex();
    insertItem(i, QString());
    setItemData(i, true, CustomRole);
  }
  setItemIcon(i, swatch(value));
  setItemText(i, codeText(value));
  setItemData(i, value);
  setCurrentIndex(i);
}

void ColorCombo::onActivated(int index) {
  // Only the choose entry opens the dialog; other activations are already handled by the selection
  // itself.
  if (index != chooseIndex()) return;
  const int before = previousIndex_;
  const QVariant was = before >= 0 ? itemData(before) : QVariant();
  // The dialog opens on the previous entry's colour, or on white when nothing was selected before.
  const QColor start = was.isValid() ? qColorOf(static_cast<KmlColor>(was.toInt())) : QColor(Qt::white);
  QColor c = QColorDialog::getColor(start, this);
  if (!c.isValid()) {
    // A cancelled dialog returns an invalid colour; the earlier selection comes back, which is -1
    // (nothing selected) if there was none.
    setCurrentIndex(before);
    return;
  }
  // Packs the colour as $00BBGGRR, e.g. (255, 128, 0) becomes 0x0080FF; setColorValue then picks a
  // named entry of that code or the custom one.
  setColorValue(static_cast<KmlColor>(c.red() | (c.green() << 8) | (c.blue() << 16)));
}

void FloatSpinEdit::stepBy(int steps) {
  // Page Up and Page Down arrive as ten steps.
  if (largeStep_ > 0 && std::abs(steps) == 10) {
    // With a large step of 0.2, Page Up on 1.0 gives 1.2 rather than 2.0; setValue keeps the
    // result within the range. A large step of 0 keeps Qt's ten single steps.
    setValue(value() + (steps > 0 ? largeStep_ : -largeStep_));
    return;
  }
  QDoubleSpinBox::stepBy(steps);
}
