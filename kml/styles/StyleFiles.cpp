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

bool sameNameIgnoreCase(std::string_view a, std::string_view b) {
  if (zel::equalsIgnoreCase(a, b)) return true;
  return QString::compare(zel::toQString(a), zel::toQString(b), Qt::CaseInsensitive) == 0;
}

TKML_Color rgbCode(const QColor& c) {
  return static_cast<TKML_Color>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

constexpr TKML_Color bgr(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct SystemColor {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
  TKML_Color classic;  // without a desktop palette (no application object)
};

// The system colours by number, as the desktop's palette has them.
constexpr SystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button, bgr(200, 200, 200)},             // 0 scroll bar
    {QPalette::Active, QPalette::Dark, bgr(0, 0, 0)},                     // 1 desktop
    {QPalette::Active, QPalette::Highlight, bgr(153, 180, 209)},          // 2 active caption
    {QPalette::Inactive, QPalette::Highlight, bgr(191, 205, 219)},        // 3 inactive caption
    {QPalette::Active, QPalette::Window, bgr(240, 240, 240)},             // 4 menu
    {QPalette::Active, QPalette::Base, bgr(255, 255, 255)},               // 5 window
    {QPalette::Active, QPalette::Shadow, bgr(100, 100, 100)},             // 6 window frame
    {QPalette::Active, QPalette::WindowText, bgr(0, 0, 0)},               // 7 menu text
    {QPalette::Active, QPalette::Text, bgr(0, 0, 0)},                     // 8 window text
    {QPalette::Active, QPalette::HighlightedText, bgr(0, 0, 0)},          // 9 caption text
    {QPalette::Active, QPalette::Window, bgr(180, 180, 180)},             // 10 active border
    {QPalette::Inactive, QPalette::Window, bgr(244, 247, 252)},           // 11 inactive border
    {QPalette::Active, QPalette::Dark, bgr(171, 171, 171)},               // 12 application workspace
    {QPalette::Active, QPalette::Highlight, bgr(0, 120, 215)},            // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, bgr(255, 255, 255)},    // 14 highlight text
    {QPalette::Active, QPalette::Button, bgr(240, 240, 240)},             // 15 button face
    {QPalette::Active, QPalette::Mid, bgr(160, 160, 160)},                // 16 button shadow
    {QPalette::Disabled, QPalette::Text, bgr(109, 109, 109)},             // 17 grey text
    {QPalette::Active, QPalette::ButtonText, bgr(0, 0, 0)},               // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText, bgr(0, 0, 0)},        // 19 inactive caption text
    {QPalette::Active, QPalette::Light, bgr(255, 255, 255)},              // 20 button highlight
    {QPalette::Active, QPalette::Shadow, bgr(105, 105, 105)},             // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight, bgr(227, 227, 227)},           // 22 3D light
    {QPalette::Active, QPalette::ToolTipText, bgr(0, 0, 0)},              // 23 info text
    {QPalette::Active, QPalette::ToolTipBase, bgr(255, 255, 225)},        // 24 info background
    {QPalette::Active, QPalette::NoRole, bgr(0, 0, 0)},                   // 25 (none)
    {QPalette::Active, QPalette::Link, bgr(0, 102, 204)},                 // 26 hot light
    {QPalette::Active, QPalette::Highlight, bgr(185, 209, 234)},          // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight, bgr(215, 228, 242)},        // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight, bgr(0, 120, 215)},            // 29 menu highlight
    {QPalette::Active, QPalette::Window, bgr(240, 240, 240)},             // 30 menu bar
};

// Closes a store when the lookup ends, also by an exception.
struct StoreGuard {
  TIni& store;
  ~StoreGuard() { CloseStyleStore(store); }
};

}  // namespace

bool IsSystemStyleName(std::string_view name) { return !name.empty() && name.front() == '_'; }

std::string StyleFileName(const std::string& styleFileBase, int index) {
  if (index != UserStyleStore && index != SystemStyleStore)
    throw std::invalid_argument("Style file index " + std::to_string(index) + " is neither 0 (user) nor 1 (system).");
  std::string file = styleFileBase + std::string(StyleFileSuffixes[static_cast<std::size_t>(index)]);
  if (index == SystemStyleStore && !zel::fileExists(file)) {
    // The system file is installed with the program; an installed program writes its data
    // folder elsewhere and reads the system file from its share folder.
    const std::string installed = InstalledSystemStyleFile(file);
    if (!installed.empty() && zel::fileExists(installed)) return installed;
  }
  return file;
}

std::string InstalledSystemStyleFile(const std::string& fileName) {
  const std::string share = zel::installedShareFolder(zel::programFolder());
  if (share.empty()) return {};
  const std::size_t slash = fileName.find_last_of('/');
  return share + "data/" + (slash == std::string::npos ? fileName : fileName.substr(slash + 1));
}

void OpenStyleStore(TIni& store, const std::string& fileName) {
  if (!zel::fileExists(fileName)) zel::writeFileAtomic(fileName, "");
  store.Ini = std::make_unique<zel::IniFile>(fileName);
  store.Sections.clear();
  store.Variables.clear();
}

void LoadStyleVariables(TIni& store) {
  store.Variables.clear();
  if (!store.Ini) return;
  std::vector<std::string> names;
  for (const std::string& key : store.Ini->readSection(StyleVariablesSection)) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || sameNameIgnoreCase(n, key);
    if (seen) continue;
    names.push_back(key);
    std::string value = store.Ini->readString(StyleVariablesSection, key, "");
    if (!value.empty()) store.Variables.push_back(key + "=" + value);
  }
}

std::string ReplaceStyleVariables(std::string_view text, const TIni& store) {
  std::string result(text);
  for (const std::string& line : store.Variables) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    std::string_view name = std::string_view(line).substr(0, eq);
    std::string_view value = std::string_view(line).substr(eq + 1);
    for (const std::string& first : store.Variables) {
      std::size_t e = first.find('=');
      if (e != std::string::npos && sameNameIgnoreCase(std::string_view(first).substr(0, e), name)) {
        value = std::string_view(first).substr(e + 1);
        break;
      }
    }
    result = ReplaceAllIgnoreCase(result, name, value);
  }
  return result;
}

void CloseStyleStore(TIni& store) {
  store.Ini.reset();
  store.Sections.clear();
  store.Variables.clear();
}

TKML_Color ColorToRGB(TKML_Color color) {
  if (color >= 0) return color;
  const unsigned number = static_cast<unsigned>(color) & 0xFF;
  if (number >= std::size(kSystemColors) || kSystemColors[number].role == QPalette::NoRole) return 0;
  const SystemColor& sc = kSystemColors[number];
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return sc.classic;
  return rgbCode(QGuiApplication::palette().color(sc.group, sc.role));
}

void readStyle(TKML_Style& style, const TKML_Style& defaultStyle, const std::string& styleFileBase,
               const std::string& styleName, TKML_Color assignedColor) {
  style = defaultStyle;
  style.id = styleName;
  const int index = IsSystemStyleName(styleName) ? SystemStyleStore : UserStyleStore;
  const std::string fileName = StyleFileName(styleFileBase, index);
  if (!zel::fileExists(fileName)) return;

  // A store of its own: a lookup never touches the files the style dialog holds open.
  TIni store;
  OpenStyleStore(store, fileName);
  StoreGuard closing{store};
  LoadStyleVariables(store);
  const zel::IniFile& ini = *store.Ini;
  const std::string& s = styleName;
  if (ini.sectionExists(s)) {
    const TKML_Style& d = defaultStyle;
    TKML_IconStyle& icon = style.IconStyle;
    icon.href = ReplaceStyleVariables(ini.readString(s, StyleKey::IconHref, d.IconStyle.href), store);
    icon.scale = ini.readFloat(s, StyleKey::IconScale, d.IconStyle.scale);
    icon.opacity = ini.readInteger(s, StyleKey::IconOpacity, d.IconStyle.opacity);
    icon.ColorStyle.colorKind = ini.readInteger(s, StyleKey::IconColorKind, d.IconStyle.ColorStyle.colorKind);
    if (icon.ColorStyle.colorKind == 2) icon.ColorStyle.color = ColorToRGB(assignedColor);
    icon.ColorStyle.colorKind_Color =
        ColorToRGB(ini.readInteger(s, StyleKey::IconKindColor, d.IconStyle.ColorStyle.colorKind_Color));
    icon.hotSpot.x = ini.readFloat(s, StyleKey::IconHotSpotX, d.IconStyle.hotSpot.x);
    icon.hotSpot.y = ini.readFloat(s, StyleKey::IconHotSpotY, d.IconStyle.hotSpot.y);

    TKML_LabelStyle& label = style.LabelStyle;
    label.ColorStyle.color = ColorToRGB(ini.readInteger(s, StyleKey::LabelColor, d.LabelStyle.ColorStyle.color));
    label.scale = ini.readFloat(s, StyleKey::LabelScale, d.LabelStyle.scale);
    label.opacity = ini.readInteger(s, StyleKey::LabelOpacity, d.LabelStyle.opacity);

    TKML_BalloonStyle& balloon = style.BalloonStyle;
    balloon.bgColor = ColorToRGB(ini.readInteger(s, StyleKey::BalloonBgColor, d.BalloonStyle.bgColor));
    balloon.textColor = ColorToRGB(ini.readInteger(s, StyleKey::BalloonTextColor, d.BalloonStyle.textColor));
    balloon.opacity = ini.readInteger(s, StyleKey::BalloonOpacity, d.BalloonStyle.opacity);
    balloon.text = ini.readString(s, StyleKey::BalloonText, d.BalloonStyle.text);

    TKML_LineStyle& line = style.LineStyle;
    line.ColorStyle.color = ColorToRGB(ini.readInteger(s, StyleKey::LineColor, d.LineStyle.ColorStyle.color));
    line.opacity = ini.readInteger(s, StyleKey::LineOpacity, d.LineStyle.opacity);
    line.width = ini.readInteger(s, StyleKey::LineWidth, d.LineStyle.width);
  }
  StyleStoreNoOp();
}

ZELVORA_EXPORT void GetStyle(TKML_Style& Style, const std::string& StyleFileBase, const std::string& StyleName,
                             TKML_Color AssignedColor) {
  readStyle(Style, CurrentQuenloLibrary().defaultStyle, StyleFileBase, StyleName, AssignedColor);
}

ZELVORA_EXPORT std::string VarReplace(const std::string& StyleFileBase, std::int32_t Index, const std::string& Text) {
  const std::string fileName = StyleFileName(StyleFileBase, Index);
  if (!zel::fileExists(fileName)) return Text;
  TIni store;
  OpenStyleStore(store, fileName);
  StoreGuard closing{store};
  LoadStyleVariables(store);
  std::string result = ReplaceStyleVariables(Text, store);
  StyleStoreNoOp();
  return result;
}

ZELVORA_EXPORT void GetStylesList(const std::string&) {}
