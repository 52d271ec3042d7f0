// Style files: the store operations, the style lookup and the variable replacement.
#include "kml/styles/StyleFiles.h"

#include <QGuiApplication>
#include <QPalette>
#include <stdexcept>

#include "kml/library/QuenloLibrary.h"
#include "shared/Exports.h"
#include "platform/FileUtil.h"
#include "platform/ProgramFolders.h"
#include "platform/TextCodec.h"

namespace {

// A match under zel::equalsIgnoreCase returns at once. Otherwise both texts are compared as
// QStrings with Qt's case-insensitive compare, so a pair that either test accepts counts as the
// same name.
bool sameNameIgnoreCase(std::string_view a, std::string_view b) {
  if (zel::equalsIgnoreCase(a, b)) return true;
  return QString::compare(zel::toQString(a), zel::toQString(b), Qt::CaseInsensitive) == 0;
}

// Packs red into the low byte, green into the next and blue into bits 16 to 23, the same order bgr
// uses, so palette colours and the classic values compare alike.
KmlColor rgbCode(const QColor& c) { return static_cast<KmlColor>(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// For example bgr(0, 120, 215) is 0 | 120 << 8 | 215 << 16 = 0xD77800.
constexpr KmlColor bgr(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The palette entry that a system colour number stands for, plus a fixed value used when no GUI
// application exists to supply a palette.
struct SystemColor {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
  KmlColor classic;  // without a desktop palette (no application object)
};

// The system colours by number, as the desktop's palette has them.
constexpr SystemColor SystemColors[] = {
    {QPalette::Active, QPalette::Button, bgr(200, 200, 200)},           // 0 scroll bar
    {QPalette::Active, QPalette::Dark, bgr(0, 0, 0)},                   // 1 desktop
    {QPalette::Active, QPalette::Highlight, bgr(153, 180, 209)},        // 2 active caption
    {QPalette::Inactive, QPalette::Highlight, bgr(191, 205, 219)},      // 3 inactive caption
    {QPalette::Active, QPalette::Window, bgr(240, 240, 240)},           // 4 menu
    {QPalette::Active, QPalette::Base, bgr(255, 255, 255)},             // 5 window
    {QPalette::Active, QPalette::Shadow, bgr(100, 100, 100)},           // 6 window frame
    {QPalette::Active, QPalette::WindowText, bgr(0, 0, 0)},             // 7 menu text
    {QPalette::Active, QPalette::Text, bgr(0, 0, 0)},                   // 8 window text
    {QPalette::Active, QPalette::HighlightedText, bgr(0, 0, 0)},        // 9 caption text
    {QPalette::Active, QPalette::Window, bgr(180, 180, 180)},           // 10 active border
    {QPalette::Inactive, QPalette::Window, bgr(244, 247, 252)},         // 11 inactive border
    {QPalette::Active, QPalette::Dark, bgr(171, 171, 171)},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight, bgr(0, 120, 215)},          // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, bgr(255, 255, 255)},  // 14 highlight text
    {QPalette::Active, QPalette::Button, bgr(240, 240, 240)},           // 15 button face
    {QPalette::Active, QPalette::Mid, bgr(160, 160, 160)},              // 16 button shadow
    {QPalette::Disabled, QPalette::Text, bgr(109, 109, 109)},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText, bgr(0, 0, 0)},             // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText, bgr(0, 0, 0)},      // 19 inactive caption text
    {QPalette::Active, QPalette::Light, bgr(255, 255, 255)},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow, bgr(105, 105, 105)},           // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight, bgr(227, 227, 227)},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText, bgr(0, 0, 0)},            // 23 info text
    {QPalette::Active, QPalette::ToolTipBase, bgr(255, 255, 225)},      // 24 info background
    {QPalette::Active, QPalette::NoRole, bgr(0, 0, 0)},                 // 25 (none)
    {QPalette::Active, QPalette::Link, bgr(0, 102, 204)},               // 26 hot light
    {QPalette::Active, QPalette::Highlight, bgr(185, 209, 234)},        // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight, bgr(215, 228, 242)},      // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight, bgr(0, 120, 215)},          // 29 menu highlight
    {QPalette::Active, QPalette::Window, bgr(240, 240, 240)},           // 30 menu bar
};

}  // namespace

// A leading underscore marks a name of the system store; an empty name counts as a user style.
bool isSystemStyleName(std::string_view name) { return !name.empty() && name.front() == '_'; }

// The suffix is looked up by the store's enum value. Only the system store falls back to the
// installed copy, and only when the local file is missing. If that copy is also missing, the local
// path is returned anyway, so callers decide with their own fileExists check.
std::string styleFileName(const std::string& styleFileBase, StyleStore store) {
  std::string file = styleFileBase + std::string(StyleFileSuffixes[static_cast<std::size_t>(store)]);
  if (store == StyleStore::System && !zel::fileExists(file)) {
    // The system file is installed with the program; an installed program writes its data
    // folder elsewhere and reads the system file from its share folder.
    const std::string installed = installedSystemStyleFile(file);
    if (!installed.empty() && zel::fileExists(installed)) return installed;
  }
  return file;
}

// Keeps only the part after the last '/', so "a/b/x.ini" gives share + "data/x.ini". Returns empty
// when there is no installed share folder.
std::string installedSystemStyleFile(const std::string& fileName) {
  const std::string share = zel::installedShareFolder(zel::programFolder());
  if (share.empty()) return {};
  const std::size_t slash = fileName.find_last_of('/');
  return share + "data/" + (slash == std::string::npos ? fileName : fileName.substr(slash + 1));
}

// A missing file is first created empty so the IniFile always opens an existing file. The cached
// sections and variables are cleared, so loadStyleVariables must run again after each open.
void openStyleStore(Ini& store, const std::string& fileName) {
  if (!zel::fileExists(fileName)) zel::writeFileAtomic(fileName, "");
  store.ini = std::make_unique<zel::IniFile>(fileName);
  store.sections.clear();
  store.variables.clear();
}

// Reads each key of the variables section once: among keys that differ only in case, the first
// spelling wins. A later duplicate is skipped even when the first one had an empty value and was
// not stored. Keys with empty values are left out.
void loadStyleVariables(Ini& store) {
  store.variables.clear();
  if (!store.ini) return;
  std::vector<std::string> names;
  for (const std::string& key : store.ini->readSection(StyleVariablesSection)) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || sameNameIgnoreCase(n, key);
    if (seen) continue;
    names.push_back(key);
    std::string value = store.ini->readString(StyleVariablesSection, key, "");
    if (!value.empty()) store.variables.push_back(key + "=" + value);
  }
}

std::string replaceStyleVariables(std::string_view text, const Ini& store) {
  std::string result(text);
  for (const std::string& line : store.variables) {
    std::size_t eq = line.find('=');
    // Lines without '=' or with an empty name are passed over, since an empty name would match
    // everywhere.
    if (eq == std::string::npos || eq == 0) continue;
    std::string_view name = std::string_view(line).substr(0, eq);
    std::string_view value = std::string_view(line).substr(eq + 1);
    // Uses the value of the first line with the same name, ignoring case. After loadStyleVariables
    // there are no such duplicates, so this finds the line itself.
    for (const std::string& first : store.variables) {
      std::size_t e = first.find('=');
      if (e != std::string::npos && sameNameIgnoreCase(std::string_view(first).substr(0, e), name)) {
        value = std::string_view(first).substr(e + 1);
        break;
      }
    }
    // Each variable is applied in list order to the running result, so with A=B stored before B=C
    // the text "A" becomes "B" and then "C".
    result = replaceAllIgnoreCase(result, name, value);
  }
  return result;
}

// Releases the IniFile and both caches; the store can be opened again with openStyleStore.
void closeStyleStore(Ini& store) {
  store.ini.reset();
  store.sections.clear();
  store.variables.clear();
}

// Non-negative values are already RGB codes and are returned as they are. A negative value carries
// a system colour number in its low byte; for example, low byte 13 gives the highlight colour.
// Numbers 31 and up, and entry 25 with NoRole, give 0.
KmlColor colorToRGB(KmlColor color) {
  if (color >= 0) return color;
  const unsigned number = static_cast<unsigned>(color) & 0xFF;
  if (number >= std::size(SystemColors) || SystemColors[number].role == QPalette::NoRole) return 0;
  const SystemColor& sc = SystemColors[number];
  // The palette needs a GUI application. With none, or with a plain QCoreApplication, the fixed
  // classic value is used.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return sc.classic;
  return rgbCode(QGuiApplication::palette().color(sc.group, sc.role));
}

// Starts from defaultStyle with id set to styleName, so a missing file or section still yields a
// complete style. Each key falls back to the default's value. Only the icon href goes through
// variable replacement, and every colour passes through colorToRGB.
void readStyle(KmlStyle& style, const KmlStyle& defaultStyle, const std::string& styleFileBase,
               const std::string& styleName, KmlColor assignedColor) {
  style = defaultStyle;
  style.id = styleName;
  const std::string fileName =
      styleFileName(styleFileBase, isSystemStyleName(styleName) ? StyleStore::System : StyleStore::User);
  if (!zel::fileExists(fileName)) return;

  // A store of its own: a lookup never touches the files the style dialog holds open.
  Ini store;
  // The file exists at this point, so opening the store creates nothing; the store is released
  // when it goes out of scope at the end.
  openStyleStore(store, fileName);
  loadStyleVariables(store);
  const zel::IniFile& ini = *store.ini;
  const std::string& s = styleName;
  if (ini.sectionExists(s)) {
    const KmlStyle& d = defaultStyle;
    KmlIconStyle& icon = style.iconStyle;
    icon.href = replaceStyleVariables(ini.readString(s, StyleKey::IconHref, d.iconStyle.href), store);
    icon.scale = ini.readFloat(s, StyleKey::IconScale, d.iconStyle.scale);
    icon.opacity = ini.readInteger(s, StyleKey::IconOpacity, d.iconStyle.opacity);
    icon.colorStyle.colorKind = ini.readInteger(s, StyleKey::IconColorKind, d.iconStyle.colorStyle.colorKind);
    // Icon colour kind 2 takes its colour from assignedColor; with any other kind, the default's
    // icon colour stays.
    if (icon.colorStyle.colorKind == 2) icon.colorStyle.color = colorToRGB(assignedColor);
    icon.colorStyle.colorKindColor =
        colorToRGB(ini.readInteger(s, StyleKey::IconKindColor, d.iconStyle.colorStyle.colorKindColor));
    icon.hotSpot.x = ini.readFloat(s, StyleKey::IconHotSpotX, d.iconStyle.hotSpot.x);
    icon.hotSpot.y = ini.readFloat(s, StyleKey::IconHotSpotY, d.iconStyle.hotSpot.y);

    KmlLabelStyle& label = style.labelStyle;
    label.colorStyle.color = colorToRGB(ini.readInteger(s, StyleKey::LabelColor, d.labelStyle.colorStyle.color));
    label.scale = ini.readFloat(s, StyleKey::LabelScale, d.labelStyle.scale);
    label.opacity = ini.readInteger(s, StyleKey::LabelOpacity, d.labelStyle.opacity);

    KmlBalloonStyle& balloon = style.balloonStyle;
    balloon.bgColor = colorToRGB(ini.readInteger(s, StyleKey::BalloonBgColor, d.balloonStyle.bgColor));
    balloon.textColor = colorToRGB(ini.readInteger(s, StyleKey::BalloonTextColor, d.balloonStyle.textColor));
    balloon.opacity = ini.readInteger(s, StyleKey::BalloonOpacity, d.balloonStyle.opacity);
    // The balloon text is kept as stored, without variable replacement.
    balloon.text = ini.readString(s, StyleKey::BalloonText, d.balloonStyle.text);

    KmlLineStyle& line = style.lineStyle;
    line.colorStyle.color = colorToRGB(ini.readInteger(s, StyleKey::LineColor, d.lineStyle.colorStyle.color));
    line.opacity = ini.readInteger(s, StyleKey::LineOpacity, d.lineStyle.opacity);
    line.width = ini.readInteger(s, StyleKey::LineWidth, d.lineStyle.width);
  }
}

// Takes its defaults from the current library's defaultStyle.
ZELVORA_EXPORT void GetStyle(KmlStyle& style, const std::string& styleFileBase, const std::string& styleName,
                             KmlColor assignedColor) {
  readStyle(style, currentQuenloLibrary().defaultStyle, styleFileBase, styleName, assignedColor);
}

// Any index other than the user or system store throws std::invalid_argument. When the chosen file
// is missing, the text comes back unchanged. Index 1 may resolve to the installed system file.
ZELVORA_EXPORT std::string VarReplace(const std::string& styleFileBase, std::int32_t index, const std::string& text) {
  if (index != static_cast<std::int32_t>(StyleStore::User) && index != static_cast<std::int32_t>(StyleStore::System))
    throw std::invalid_argument("Style file index " + std::to_string(index) + " is neither 0 (user) nor 1 (system).");
  const std::string fileName = styleFileName(styleFileBase, static_cast<StyleStore>(index));
  if (!zel::fileExists(fileName)) return text;
  Ini store;
  openStyleStore(store, fileName);
  loadStyleVariables(store);
  std::string result = replaceStyleVariables(text, store);
  return result;
}

ZELVORA_EXPORT void GetStylesList(const std::string&) {}
