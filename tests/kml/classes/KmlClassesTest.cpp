// The class writer: whole documents byte for byte, read back as XML, and the rules of its
// styles, overrides and failures.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/FileUtil.h"
#include "kml/writer/KmlClasses.h"
#include "kml/writer/KmlFileWriter.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Tests for the KML class writer. The fixture gives each test a fresh temporary folder and a
// KmlWriter with an empty style file prefix, and puts the C locale back afterwards. Helpers build
// and commit a whole document: the root, a document with two styles, then a body holding an
// information placemark and a folder with a ground overlay and a sheet placemark. Tests compare
// the output with golden copies, read it back with pugixml, or cut parts out of the raw text,
// where every line must end in CR LF. The failure tests check what stays in the writer's
// lineBuffer and that nothing reaches a missing folder.
class KmlClasses : public ::testing::Test {
 protected:
  // Style references carry no file prefix unless a test sets one; the styles-file tests set
  // "styles.kml" themselves.
  void SetUp() override { w.styleFilePrefix = ""; }
  // Every test ends under the C locale, because the golden test switches the whole process to a
  // decimal-comma locale and may stop early inside its loop.
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  // temp is declared before dir, so it is built first and dir copies a folder that already exists;
  // reversing the two members would read temp before it is built.
  zeltest::TempDir temp{"kml_classes_"};
  const fs::path dir = temp.path();
  // The writer the class writer's objects are handed.
  KmlWriter w;
};

using zeltest::expectGolden;
using zeltest::golden;

// Splits on CR LF only, so a lone LF or CR stays inside a line. Text after the last CR LF is not
// returned but fails the expectation: for "a\r\nb" the loop gives {"a"} and leaves from at 3,
// which is not the size 4.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
    out.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "text does not end with CR LF";
  return out;
}

// ASSERT inside a void helper only returns from the helper, so the caller goes on with an empty
// document; the failure is still recorded for the test.
void expectWellFormed(const std::string& file, pugi::xml_document& doc) {
  pugi::xml_parse_result r = doc.load_file(file.c_str(), pugi::parse_default, pugi::encoding_utf8);
  ASSERT_TRUE(r) << file << ": " << r.description() << " at " << r.offset;
}

// Two styles: a list style with its own icon, and one with a highlight state whose label
// is hidden, as a collection build sets them up.
void fillStyles(ClassKmlDocument& d) {
  // Only slots 0 and 3 of the styles array are filled, and the other slots keep the values they
  // were constructed with.
  ClassKmlStyle& list = d.styles[0];
  list.id = "Archiv1";
  list.iconStyle.icon.href = "http://127.0.0.1/files/list_01.png";
  list.listStyle.itemIcon.href = "http://127.0.0.1/files/list_01.png";
  ClassKmlStyle& numbers = d.styles[3];
  numbers.id = "Nummern1";
  numbers.iconStyle.icon.href = "";
  numbers.iconStyle.colorKind = 3;
  numbers.iconStyle.colorKindColor = 0x0021CC;
  numbers.iconStyle.opacity = 80;
  numbers.labelStyle.color = 0x0021CC;
  numbers.labelStyle.scale = 0.8;
  // The label is hidden although a scale of 0.8 is set; the hidden-label test shows that such a
  // style is written with scale 0, its highlight variant included.
  numbers.showLabel = false;
  numbers.highlight = true;
  numbers.noSnippet = true;
  numbers.listStyle.listItemType = KmlListItemType::CheckHideChildren;
  numbers.listStyle.itemIcon.state = KmlItemIconState::Fetching2;
  numbers.balloonStyle.text = "$[name]<br/>$[description]";
}

// A small collection-like document: a folder with its own inline style and a changed end
// name, a sheet frame, a sheet placemark with an override, and an escaped name.
void writeBody(KmlWriter& w) {
  ClassKmlPlacemark info;
  info.indent = 4;
  // The ampersand and angle brackets have to come out as entities; the golden test reads this name
  // back unescaped.
  info.name = "INFORMATION & Stand <heute>";
  info.description = "<p>M\xfcnchen</p> ]]> Ende";  // Windows-1252 byte, CDATA end inside
  info.snippetMaxLinesSet = true;
  info.snippetMaxLines = 3;
  info.style.labelStyle.scale = 0;
  info.style.labelStyle.colorKind = 3;
  info.style.labelStyle.colorKindColor = 0xFF0000;
  info.style.iconStyle.colorKind = 1;
  info.style.iconStyle.icon.href = "";
  info.style.balloonStyle.text = "$[description]";
  info.style.listStyle.itemIcon.href = "http://127.0.0.1/mapfiles/kml/shapes/caution.png";
  info.geometry.point.longitude = 16.6;
  info.geometry.point.latitude = 54.76;
  info.write(w);

  ClassKmlFolder folder;
  folder.indent = 4;
  folder.name = "Rahmen";
  // The folder is begun before the overlay and the sheet and ended after them, so both are nested
  // inside it.
  folder.writeBegin(w);

  ClassKmlGroundOverlay frame;
  frame.indent = 6;
  frame.name = "Stolp (1568)";
  frame.visibility = false;
  frame.opacity = 50;
  // The & in the query must be escaped in the file; the golden test reads the address back with a
  // plain &.
  frame.icon.href = "http://127.0.0.1/files/frame_01.png?a=1&b=2";
  frame.styleUrl = "Rahmen1";
  frame.latLonBox.north = 54.5;
  frame.latLonBox.south = 54.4;
  // 17 + 1/6 = 17.1666..., a value with no short decimal form, so the golden copy fixes how such
  // numbers are formatted.
  frame.latLonBox.east = 17.0 + 1.0 / 6;
  frame.latLonBox.west = 17.0;
  frame.write(w);

  ClassKmlPlacemark sheet;
  sheet.indent = 6;
  sheet.id = "s1";
  sheet.name = "1568";
  sheet.open = true;
  sheet.styleUrl = "Nummern1";
  sheet.style.highlight = true;
  // 17 + 1/12 and 54.45 are the middle of the overlay's box, between west 17 and east 17 + 1/6 and
  // between south 54.4 and north 54.5.
  sheet.geometry.point.longitude = 17.0 + 1.0 / 12;
  sheet.geometry.point.latitude = 54.45;
  sheet.write(w);

  // The name is changed between writeBegin and writeEnd, and the golden copy fixes what writeEnd
  // writes for it.
  folder.name = "Rahmen [1]";
  folder.writeEnd(w);
}

// The fixed order of a whole file: open, root begin, document begin, body, then the ends in
// reverse order and commit. styleMode, writeStylesFile and stylesFolder are the three switches the
// styles-file tests vary.
void writeDocument(KmlWriter& w, const std::string& file, std::int32_t styleMode, bool writeStylesFile,
                   const std::string& stylesFolder) {
  w.open(file);
  ClassKmlKml root;
  root.writeBegin(w);
  ClassKmlDocument doc;
  doc.indent = 2;
  doc.name = "Historische Karten";
  doc.open = true;
  doc.styleUrl = "Karten";
  doc.styleMode = styleMode;
  doc.writeStylesFile = writeStylesFile;
  doc.stylesFolder = stylesFolder;
  fillStyles(doc);
  doc.writeBegin(w);
  writeBody(w);
  doc.writeEnd(w);
  root.writeEnd(w);
  w.commit();
}

// Tab, line feed and carriage return in a style id, a placemark id and a name read back as
// they went in, and every styleUrl still names a declared id.
TEST_F(KmlClasses, LineBreaksAndTabsReadBackAndStyleReferencesResolve) {
  // Both the id and the name hold a tab, an LF and a CR, and the name also holds a CR LF pair and
  // a final CR. pugixml's default parsing turns raw line breaks into LF and whitespace in
  // attributes into spaces, so reading them back unchanged means the writer encoded them.
  const std::string id = "a\tb\nc\rd", name = "Haworth\tYorks.\nEngland\r\nUK\r";
  w.open(path("breaks.kml"));
  ClassKmlKml root;
  root.writeBegin(w);
  ClassKmlDocument doc;
  doc.indent = 2;
  doc.name = "Orte";
  doc.styleUrl = id;
  doc.styles[0].id = id;
  doc.styles[0].highlight = true;
  doc.writeBegin(w);
  ClassKmlPlacemark placemark;
  placemark.indent = 4;
  placemark.id = id;
  placemark.name = name;
  placemark.styleUrl = id;
  placemark.style.highlight = true;
  placemark.geometry.point.longitude = 1;
  placemark.geometry.point.latitude = 2;
  placemark.write(w);
  doc.writeEnd(w);
  root.writeEnd(w);
  w.commit();

  pugi::xml_document read;
  expectWellFormed(path("breaks.kml"), read);
  pugi::xml_node pm = read.select_node("//Placemark").node();
  EXPECT_EQ(std::string(pm.child_value("name")), name);
  EXPECT_EQ(std::string(pm.attribute("id").value()), id);
  std::set<std::string> ids;
  // Every element with an id attribute counts, so the styles, the style map and the placemark can
  // all be the target of a reference.
  for (pugi::xpath_node n : read.select_nodes("//*[@id]")) ids.insert(n.node().attribute("id").value());
  pugi::xpath_node_set urls = read.select_nodes("//styleUrl");
  ASSERT_GE(urls.size(), 4u);  // the document's, the placemark's and the style map's two
  for (pugi::xpath_node n : urls) {
    const std::string url = n.node().text().get();
    // The leading # is checked first, so an empty url never reaches substr(1).
    EXPECT_TRUE(!url.empty() && url[0] == '#' && ids.count(url.substr(1))) << url;
  }
}

TEST_F(KmlClasses, GoldenDocumentWithItsStyles) {
  // Numbers keep their "." under a locale with a decimal comma.
  for (const char* locale : {"de_DE.UTF-8", "C"}) {
    // The locale is set for the whole process. ASSERT_NE stops the test when the system lacks the
    // locale, instead of comparing under C twice.
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    SCOPED_TRACE(locale);
    // The same file is rewritten in each round, so the read-back checks after the loop see the
    // output written under C.
    writeDocument(w, path("doc.kml"), 0, false, "");
    expectGolden(path("doc.kml"), "classes.kml");
  }
  pugi::xml_document doc;
  expectWellFormed(path("doc.kml"), doc);
  // What a KML reader sees of the escaped texts.
  pugi::xml_node info = doc.select_node("//Placemark[name]").node();
  EXPECT_STREQ(info.child_value("name"), "INFORMATION & Stand <heute>");
  std::string description;
  // The text is joined over every child node, so it is found whether it was written as one CDATA
  // section or as several split around the ]]> it contains.
  for (pugi::xml_node part : info.child("description").children()) description += part.value();
  // The Windows-1252 byte comes back as a two-byte UTF-8 sequence, so the writer converts the
  // description rather than copying the byte.
  EXPECT_NE(description.find("<p>M\xc3\xbcnchen</p> ]]> Ende"), std::string::npos) << description;
  EXPECT_STREQ(doc.select_node("//GroundOverlay/Icon/href").node().child_value(),
               "http://127.0.0.1/files/frame_01.png?a=1&b=2");
  // With styleMode 0 and writeStylesFile false, no styles.kml appears beside the document.
  EXPECT_FALSE(fs::exists(path("styles.kml")));
}

TEST_F(KmlClasses, GoldenDocumentWithSeparateStylesFile) {
  w.styleFilePrefix = "styles.kml";
  // styleMode 1 and writeStylesFile true, with the temp folder and a final "/" as the styles
  // folder, so styles.kml is expected next to doc.kml.
  writeDocument(w, path("doc.kml"), 1, true, dir.string() + "/");
  expectGolden(path("doc.kml"), "classes_styles_doc.kml");
  expectGolden(path("styles.kml"), "classes_styles.kml");
  for (const char* f : {"doc.kml", "styles.kml"}) {
    pugi::xml_document doc;
    expectWellFormed(path(f), doc);
  }
  // Every feature's style reference names the styles file.
  pugi::xml_document doc;
  doc.load_file(path("doc.kml").c_str());
  for (pugi::xpath_node n : doc.select_nodes("//styleUrl"))
    EXPECT_EQ(std::string(n.node().child_value()).rfind("styles.kml#", 0), 0u) << n.node().child_value();
}

// The same build as the separate-styles golden test, but with blanks removed: each line must equal
// its golden line without its leading spaces, and a line made only of spaces must come out empty.
TEST_F(KmlClasses, RemoveBlanksTrimsEveryLineOfBothFiles) {
  w.removeBlanks = true;
  w.styleFilePrefix = "styles.kml";
  writeDocument(w, path("doc.kml"), 1, true, dir.string() + "/");
  const std::pair<const char*, const char*> files[] = {{"doc.kml", "classes_styles_doc.kml"},
                                                       {"styles.kml", "classes_styles.kml"}};
  for (auto [file, goldenName] : files) {
    std::vector<std::string> got = linesOf(zel::readFile(path(file)));
    std::vector<std::string> want = linesOf(golden(goldenName));
    // The sizes are checked with ASSERT so the per-line loop never indexes past the shorter
    // vector.
    ASSERT_EQ(got.size(), want.size()) << file;
    for (std::size_t i = 0; i < got.size(); ++i) {
      const std::size_t first = want[i].find_first_not_of(' ');
      EXPECT_EQ(got[i], first == std::string::npos ? "" : want[i].substr(first)) << file << " line " << i + 1;
    }
  }
}

// With writeStylesFile false in styleMode 1, the styles reach neither the document nor a styles
// file, yet the document's own reference still points to styles.kml#Style_Karten, with the Style_
// prefix added to its id.
TEST_F(KmlClasses, StylesLeftToAnExistingStylesFileAreDropped) {
  w.styleFilePrefix = "styles.kml";
  writeDocument(w, path("doc.kml"), 1, false, dir.string() + "/");
  const std::string text = zel::readFile(path("doc.kml"));
  EXPECT_EQ(text.find("<Style id=\"Style_Archiv1\">"), std::string::npos);
  EXPECT_EQ(text.find("<Style id=\"Style_Nummern1"), std::string::npos);
  EXPECT_EQ(text.find("<StyleMap"), std::string::npos);
  EXPECT_NE(text.find("<Document>\r\n    <name>Historische Karten</name>\r\n    <visibility>0</visibility>\r\n"
                      "    <open>1</open>\r\n    <styleUrl>styles.kml#Style_Karten</styleUrl>\r\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(path("styles.kml")));
}

// Everything a placemark writes between its style reference and its point.
std::string placemarkText(KmlWriter& w, ClassKmlPlacemark& p, const fs::path& dir) {
  const std::string file = (dir / "p.kml").string();
  w.open(file);
  p.write(w);
  w.commit();
  std::string text = zel::readFile(file);
  const std::size_t from = text.find("</styleUrl>\r\n") + 13;
  return text.substr(from, text.find("  <Point>") - from);
}

// Each case changes one part of a default placemark's own style and gives the exact lines written
// between its styleUrl and its Point. An empty string means that no inline Style is written.
TEST_F(KmlClasses, PlacemarkOverrideShowsWhatDiffers) {
  struct Case {
    const char* what;
    std::function<void(ClassKmlStyle&)> change;
    const char* lines;
  } cases[] = {
      {"same style", [](ClassKmlStyle&) {}, ""},
      {"icon colour alone",
       [](ClassKmlStyle& s) {
         s.iconStyle.color = 0x123456;
         s.iconStyle.opacity = 10;
       },
       ""},
      {"icon kind 1 and empty address",
       [](ClassKmlStyle& s) {
         // Kind 1 with an empty address writes an empty color element and an empty href inside
         // Icon.
         s.iconStyle.colorKind = 1;
         s.iconStyle.icon.href = "";
       },
       "  <Style>\r\n    <IconStyle>\r\n      <color />\r\n      <Icon>\r\n        <href></href>\r\n"
       "      </Icon>\r\n    </IconStyle>\r\n  </Style>\r\n"},
      {"icon scale alone: empty parts", [](ClassKmlStyle& s) { s.iconStyle.scale = 2; },
       "  <Style>\r\n    <IconStyle>\r\n    </IconStyle>\r\n  </Style>\r\n"},
      {"label kind 2 and scale",
       [](ClassKmlStyle& s) {
         s.labelStyle.colorKind = 2;
         s.labelStyle.color = 0x0000FF;
         s.labelStyle.opacity = 50;
         s.labelStyle.scale = 0.5;
       },
       "  <Style>\r\n    <LabelStyle>\r\n      <color>7F0000FF</color>\r\n      <scale>0.5</scale>\r\n"
       "    </LabelStyle>\r\n  </Style>\r\n"},
      {"balloon text", [](ClassKmlStyle& s) { s.balloonStyle.text = "<b>$[name]</b>"; },
       "  <Style>\r\n    <BalloonStyle>\r\n      <text>&lt;b&gt;$[name]&lt;/b&gt;</text>\r\n    </BalloonStyle>\r\n"
       "  </Style>\r\n"},
      {"list type out of range writes no type",
       [](ClassKmlStyle& s) {
         // 7 is outside the list item types, so no listItemType line is written, while bgColor
         // FFFFFF and the closed state still are.
         s.listStyle.listItemType = static_cast<KmlListItemType>(7);
         s.listStyle.itemIcon.state = KmlItemIconState::Closed;
       },
       "  <Style>\r\n    <ListStyle>\r\n      <bgColor>FFFFFF</bgColor>\r\n      <ItemIcon>\r\n"
       "      <state>closed</state>\r\n        <href></href>\r\n      </ItemIcon>\r\n    </ListStyle>\r\n"
       "  </Style>\r\n"},
      {"line width", [](ClassKmlStyle& s) { s.lineStyle.width = 4; },
       "  <Style>\r\n    <LineStyle>\r\n    </LineStyle>\r\n  </Style>\r\n"},
      {"poly outline alone", [](ClassKmlStyle& s) { s.polyStyle.outline = false; }, "  <Style>\r\n  </Style>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClassKmlPlacemark p;
    // Each case starts from a fresh placemark, so no change carries over to the next case.
    c.change(p.style);
    EXPECT_EQ(placemarkText(w, p, dir), c.lines);
  }
}

// Style A keeps its 1.5. B, with showLabel false, gets 0 in both its plain and its highlight
// style, and the last expectation shows that writeBegin also set the object's own scale to 0.
TEST_F(KmlClasses, HiddenLabelGivesScaleZeroAlsoInTheHighlightVariant) {
  ClassKmlDocument d;
  d.styles[0].id = "A";
  d.styles[0].labelStyle.scale = 1.5;
  d.styles[1].id = "B";
  d.styles[1].showLabel = false;
  d.styles[1].highlight = true;
  d.styles[1].labelStyle.scale = 1.5;
  w.open(path("d.kml"));
  d.writeBegin(w);
  w.commit();
  const std::string text = zel::readFile(path("d.kml"));
  // Searches from the style's opening tag to its first LabelStyle and then that LabelStyle's first
  // scale. The ids are looked up with the Style_ prefix, and the highlight variant with _highlight
  // appended.
  auto scaleOf = [&](const std::string& styleId) {
    std::size_t at = text.find("<Style id=\"" + styleId + "\">");
    at = text.find("<LabelStyle", at);
    at = text.find("<scale>", at) + 7;
    return text.substr(at, text.find('<', at) - at);
  };
  EXPECT_EQ(scaleOf("Style_A"), "1.5");
  EXPECT_EQ(scaleOf("Style_B"), "0");
  EXPECT_EQ(scaleOf("Style_B_highlight"), "0");
  EXPECT_EQ(d.styles[1].labelStyle.scale, 0);  // changed in the object
}

TEST_F(KmlClasses, FailuresKeepTheUnwrittenLinesAndReachNoFile) {
  // No file open: the error reaches the caller and the element's lines stay buffered.
  ClassKmlFolder f;
  f.name = "F";
  f.styleUrl = "X";
  EXPECT_THROW(f.writeBegin(w), std::runtime_error);
  // Five lines were buffered, starting with the Folder tag, and they stay in lineBuffer after the
  // throw.
  ASSERT_EQ(w.lineBuffer.size(), 5u);
  EXPECT_EQ(w.lineBuffer[0], "<Folder>");

  // A styles file that cannot be created: the error reaches the caller, the document's
  // styles reach neither file, and the KML file keeps only what was written before.
  w.open(path("doc.kml"));
  ClassKmlKml root;
  root.writeBegin(w);
  ClassKmlDocument d;
  d.styleMode = 1;
  d.writeStylesFile = true;
  // A folder below temp that does not exist, so the styles file cannot be created there.
  d.stylesFolder = path("missing") + "/";
  d.styles[0].id = "A";
  EXPECT_THROW(d.writeBegin(w), std::runtime_error);
  // Unlike the no-file case above, the buffer is empty after this failure, so the document's lines
  // are not left behind for a later write.
  EXPECT_TRUE(w.lineBuffer.empty());
  w.commit();
  // Only the XML header, the kml root and the document's first lines reach the file: the Document
  // tag, an empty name and visibility 0.
  EXPECT_EQ(zel::readFile(path("doc.kml")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"http://earth.google.com/kml/2.0\">\r\n"
            "<Document>\r\n  <name></name>\r\n  <visibility>0</visibility>\r\n");
  // The failed styles file does not create its folder either.
  EXPECT_FALSE(fs::exists(path("missing")));
}

}  // namespace
