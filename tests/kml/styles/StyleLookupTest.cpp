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
  TKML_Style get(const std::string& name, TKML_Color assigned = 0x123456) const {
    TKML_Style s;
    s.id = "left over";
    s.highlight = true;
    GetStyle(s, base, name, assigned);
    return s;
  }
  static TKML_Style defaults(const std::string& name) {
    TKML_Style s = makeDefaultStyle();
    s.id = name;
    return s;
  }
  zeltest::TempDir temp{"style_lookup_tests_"};
  const fs::path dir = temp.path();
  std::string base;
};

TEST_F(StyleLookup, UserStyleWithVariablesAndLocaleReals) {
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  TKML_Style e = defaults("Ortsuche");
  e.IconStyle.href = "D:\\Icons\\icon_$number.png";  // $BASE is $base; $number is left to the caller
  e.IconStyle.scale = 1.5;
  e.IconStyle.opacity = 80;
  e.IconStyle.ColorStyle.colorKind = 3;  // own colour: the assigned one is not used
  e.IconStyle.ColorStyle.colorKind_Color = 255;
  e.IconStyle.hotSpot.x = 2.5;
  e.IconStyle.hotSpot.y = 7;
  e.LabelStyle.ColorStyle.color = 0x00FF00;
  e.LabelStyle.scale = 0.8;  // the opacity "abc" does not convert: default
  e.BalloonStyle.bgColor = 0xFFFFFF;  // system colour 5 (window background)
  e.BalloonStyle.textColor = 16711680;
  e.BalloonStyle.opacity = 50;
  e.BalloonStyle.text = "<b>$[name]</b>";
  e.LineStyle.ColorStyle.color = 65535;
  e.LineStyle.opacity = 60;
  e.LineStyle.width = 5;
  EXPECT_EQ(get("Ortsuche"), e);

  // Under a locale with "." the comma reals of the file read as missing.
  std::setlocale(LC_ALL, "C");
  e.IconStyle.scale = makeDefaultStyle().IconStyle.scale;
  e.IconStyle.hotSpot.x = makeDefaultStyle().IconStyle.hotSpot.x;
  e.LabelStyle.scale = makeDefaultStyle().LabelStyle.scale;
  EXPECT_EQ(get("Ortsuche"), e);
}

TEST_F(StyleLookup, AssignedColourAndSystemFile) {
  // Only the icon address set: everything else defaults, the kind 2 takes the assigned colour,
  // and the value of $url expands $base, which comes later in the list.
  TKML_Style e = defaults("OnlyIcon");
  e.IconStyle.href = "http://example.org/D:\\Icons/pin.png";
  e.IconStyle.ColorStyle.color = 0x123456;
  EXPECT_EQ(get("OnlyIcon"), e);

  // "_Std" comes from the system file with the system file's variables.
  e = defaults("_Std");
  e.IconStyle.href = "/usr/share/icons/std.png";
  e.IconStyle.ColorStyle.color = 0x000000;  // system colour 8 (window text), as RGB
  EXPECT_EQ(get("_Std", SystemColorCode(8)), e);

  // "Plain" has no "_": it is looked up in the user file, which lacks it.
  EXPECT_EQ(get("Plain"), defaults("Plain"));
}

TEST_F(StyleLookup, NamesIgnoreLetterCase) {
  EXPECT_EQ(get("ORTSUCHE").IconStyle.opacity, 80);
  EXPECT_EQ(get("ORTSUCHE").id, "ORTSUCHE") << "the caller's spelling names the style";
  EXPECT_EQ(get("ST\xC3\x84" "DTE").IconStyle.opacity, 70);
  EXPECT_EQ(get("_STD").IconStyle.href, "/usr/share/icons/std.png");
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
  TIni store;
  OpenStyleStore(store, base + "_User.ini");
  LoadStyleVariables(store);
  EXPECT_EQ(store.Variables, (std::vector<std::string>{"$url=http://example.org/$base", "$base=D:\\Icons"}));
  CloseStyleStore(store);
  EXPECT_FALSE(store.Ini);

  EXPECT_TRUE(IsSystemStyleName("_x"));
  EXPECT_FALSE(IsSystemStyleName(""));
  EXPECT_FALSE(IsSystemStyleName(" _x"));
}

}  // namespace
