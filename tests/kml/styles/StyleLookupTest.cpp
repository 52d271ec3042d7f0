// Style lookup from the user and system style files, without an application object.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>

#include "platform/FileUtil.h"
#include "shared/KmlTypes.h"
#include "kml/styles/StyleFiles.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class StyleLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"GE_Styles_User.ini", "GE_Styles_System.ini"})
      fs::copy_file(fs::path(ZELVORA_TEST_DATA) / f, dir / f);
    base = (dir / "GE_Styles").string();
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  KmlStyle get(const std::string& name, KmlColor assigned = 0x123456) const {
    KmlStyle s;
    s.id = "left over";
    s.highlight = true;
    GetStyle(s, base, name, assigned);
    return s;
  }
  static KmlStyle defaults(const std::string& name) {
    KmlStyle s = makeDefaultStyle();
    s.id = name;
    return s;
  }
  zeltest::TempDir temp{"style_lookup_tests_"};
  const fs::path dir = temp.path();
  std::string base;
};

TEST_F(StyleLookup, UserStyleWithVariablesAndLocaleReals) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  KmlStyle e = defaults("Ortsuche");
  e.iconStyle.href = "D:\\Icons\\icon_$number.png";  // $BASE is $base; $number is left to the caller
  e.iconStyle.scale = 1.5;
  e.iconStyle.opacity = 80;
  e.iconStyle.colorStyle.colorKind = 3;  // own colour: the assigned one is not used
  e.iconStyle.colorStyle.colorKindColor = 255;
  e.iconStyle.hotSpot.x = 2.5;
  e.iconStyle.hotSpot.y = 7;
  e.labelStyle.colorStyle.color = 0x00FF00;
  e.labelStyle.scale = 0.8;           // the opacity "abc" does not convert: default
  e.balloonStyle.bgColor = 0xFFFFFF;  // system colour 5 (window background)
  e.balloonStyle.textColor = 16711680;
  e.balloonStyle.opacity = 50;
  e.balloonStyle.text = "<b>$[name]</b>";
  e.lineStyle.colorStyle.color = 65535;
  e.lineStyle.opacity = 60;
  e.lineStyle.width = 5;
  EXPECT_EQ(get("Ortsuche"), e);

  // Under a locale with "." the comma reals of the file read as missing.
  std::setlocale(LC_ALL, "C");
  e.iconStyle.scale = makeDefaultStyle().iconStyle.scale;
  e.iconStyle.hotSpot.x = makeDefaultStyle().iconStyle.hotSpot.x;
  e.labelStyle.scale = makeDefaultStyle().labelStyle.scale;
  EXPECT_EQ(get("Ortsuche"), e);
}

TEST_F(StyleLookup, AssignedColourAndSystemFile) {
  // Only the icon address set: everything else defaults, the kind 2 takes the assigned colour,
  // and the value of $url expands $base, which comes later in the list.
  KmlStyle e = defaults("OnlyIcon");
  e.iconStyle.href = "http://example.org/D:\\Icons/pin.png";
  e.iconStyle.colorStyle.color = 0x123456;
  EXPECT_EQ(get("OnlyIcon"), e);

  // "_Std" comes from the system file with the system file's variables.
  e = defaults("_Std");
  e.iconStyle.href = "/usr/share/icons/std.png";
  e.iconStyle.colorStyle.color = 0x000000;  // system colour 8 (window text), as RGB
  EXPECT_EQ(get("_Std", systemColorCode(8)), e);

  // "Plain" has no "_": it is looked up in the user file, which lacks it.
  EXPECT_EQ(get("Plain"), defaults("Plain"));
}

TEST_F(StyleLookup, NamesIgnoreLetterCase) {
  EXPECT_EQ(get("ORTSUCHE").iconStyle.opacity, 80);
  EXPECT_EQ(get("ORTSUCHE").id, "ORTSUCHE") << "the caller's spelling names the style";
  EXPECT_EQ(get("ST\xC3\x84"
                "DTE")
                .iconStyle.opacity,
            70);
  EXPECT_EQ(get("_STD").iconStyle.href, "/usr/share/icons/std.png");
}

TEST_F(StyleLookup, MissingStyleSectionOrFile) {
  // A missing section, or a head without entries: the defaults, and the assigned colour unused.
  EXPECT_EQ(get("Nothing"), defaults("Nothing"));
  EXPECT_EQ(get("Empty"), defaults("Empty"));

  const std::string user = zel::readFile(base + "_User.ini");
  fs::remove(base + "_System.ini");
  EXPECT_EQ(get("_Std"), defaults("_Std"));
  EXPECT_FALSE(fs::exists(base + "_System.ini")) << "a lookup creates no file";
  EXPECT_EQ(zel::readFile(base + "_User.ini"), user) << "a lookup writes nothing";

  base = (dir / "nowhere" / "GE_Styles").string();
  EXPECT_EQ(get("Ortsuche_bis_99"), defaults("Ortsuche_bis_99"));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST_F(StyleLookup, VariablesOfAFile) {
  EXPECT_EQ(VarReplace(base, 0, "$URL|$Base|$empty|$number"), "http://example.org/D:\\Icons|D:\\Icons|$empty|$number");
  EXPECT_EQ(VarReplace(base, 1, "$base"), "/usr/share/icons");
  EXPECT_THROW(VarReplace(base, 2, "$base"), std::invalid_argument);
  fs::remove(base + "_System.ini");
  EXPECT_EQ(VarReplace(base, 1, "$base"), "$base");
  EXPECT_FALSE(fs::exists(base + "_System.ini"));

  // The variable list as the dialog shows it: one line per name, none for an empty value.
  Ini store;
  openStyleStore(store, base + "_User.ini");
  loadStyleVariables(store);
  EXPECT_EQ(store.variables, (std::vector<std::string>{"$url=http://example.org/$base", "$base=D:\\Icons"}));
  closeStyleStore(store);
  EXPECT_FALSE(store.ini);

  EXPECT_TRUE(isSystemStyleName("_x"));
  EXPECT_FALSE(isSystemStyleName(""));
  EXPECT_FALSE(isSystemStyleName(" _x"));
}

}  // namespace
