#pragma once
// KML styles in their pair of INI files: the user file, which the style dialog writes, and
// the system file, installed with the program and only read. A style
// name that starts with "_" belongs to the system file, any other to the user file. Each
// file may hold a section "_Variables" whose entries ("$name=value") are replaced in the
// icon addresses of its styles.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IniFile.h"
#include "shared/KmlTypes.h"

// The two style files; the value is the file's index in StyleFileSuffixes.
enum class StyleStore { User = 0, System = 1 };
// Section of the variables; never a style.
inline constexpr std::string_view StyleVariablesSection = "_Variables";

// Keys of a style section, in the order the dialog writes them.
namespace StyleKey {
inline constexpr std::string_view IconHref = "IconStyle_Icon_href";
inline constexpr std::string_view IconScale = "IconStyle_scale";
inline constexpr std::string_view IconOpacity = "IconStyle_opacity";
inline constexpr std::string_view IconColorKind = "IconStyle_ColorStyle_colorKind";
inline constexpr std::string_view IconKindColor = "IconStyle_ColorStyle_colorKind_Color_Color";
inline constexpr std::string_view IconHotSpotX = "IconStyle_hotSpot_x";
inline constexpr std::string_view IconHotSpotY = "IconStyle_hotSpot_y";
inline constexpr std::string_view LabelColor = "LabelStyle_ColorStyle_color";
inline constexpr std::string_view LabelScale = "LabelStyle_scale";
inline constexpr std::string_view LabelOpacity = "LabelStyle_opacity";
inline constexpr std::string_view BalloonBgColor = "BalloonStyle_bgColor";
inline constexpr std::string_view BalloonOpacity = "BalloonStyle_opacity";
inline constexpr std::string_view BalloonTextColor = "BalloonStyle_textColor";
inline constexpr std::string_view BalloonText = "BalloonStyle_text";
inline constexpr std::string_view LineColor = "LineStyle_ColorStyle_color";
inline constexpr std::string_view LineOpacity = "LineStyle_opacity";
inline constexpr std::string_view LineWidth = "LineStyle_width";
}  // namespace StyleKey

// One opened style file.
struct Ini {
  std::unique_ptr<zel::IniFile> ini;
  std::vector<std::string> sections;   // section names, filled by the style dialog
  std::vector<std::string> variables;  // "name=value" lines of "_Variables"
};

// The two files the style dialog keeps open while it is shown, one for each store.
class StyleFiles {
 public:
  std::array<Ini, 2> stores;
  Ini& operator[](StyleStore store) { return stores.at(static_cast<std::size_t>(store)); }
  const Ini& operator[](StyleStore store) const { return stores.at(static_cast<std::size_t>(store)); }
};

// True when the name starts with "_" (a style of the system file); false for "".
bool isSystemStyleName(std::string_view name);
// File of a store: styleFileBase + its suffix in StyleFileSuffixes; for the system file, when
// that file is missing and the program's installed one exists, the installed one.
std::string styleFileName(const std::string& styleFileBase, StyleStore store);
// The installed system file of the same name: "data/" + its name in the share folder of an
// installed program; "" for a program that is not installed (its system file stands in
// its own data folder).
std::string installedSystemStyleFile(const std::string& fileName);

// Creates the file empty when it is missing (throws std::runtime_error when it cannot),
// then gives the store a new INI access object and empty lists.
void openStyleStore(Ini& store, const std::string& fileName);
// Fills the store's variables from "_Variables": one line per name in file order (a name that occurs
// again, letter case ignored, keeps its first line), none for an empty value.
void loadStyleVariables(Ini& store);
// Text with each variable of the store replaced, letter case ignored, in list order: a
// value holding a later variable's name is expanded too.
std::string replaceStyleVariables(std::string_view text, const Ini& store);
void closeStyleStore(Ini& store);

// The lookup of GetStyle with the given default style: style := defaultStyle named
// styleName, then every value the style's section holds (see GetStyle in KmlTypes.h).
void readStyle(KmlStyle& style, const KmlStyle& defaultStyle, const std::string& styleFileBase,
               const std::string& styleName, KmlColor assignedColor);

// A colour code as RGB ($00BBGGRR): a negative code names a system colour by its low byte
// and becomes that colour of the desktop's palette; other codes stay as they are.
KmlColor colorToRGB(KmlColor color);
// Code of the system colour with the given number ($FF0000nn, negative).
inline constexpr KmlColor systemColorCode(int number) {
  return static_cast<KmlColor>(0xFF000000u | static_cast<unsigned>(number & 0xFF));
}
