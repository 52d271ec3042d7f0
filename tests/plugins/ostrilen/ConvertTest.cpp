// Conversion of the GOV service's text dumps into the raw object document and the
// "GOV-Objects" document.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/TextLines.h"
#include "plugins/ostrilen/OstrilenAnswerConverter.h"
#include "plugins/ostrilen/OstrilenLimits.h"
#include "tests/plugins/ostrilen/OstrilenTestUtil.h"

using namespace ostrilentest;
using Ostrilen::Create_XML_from_List;
using Ostrilen::Get_Objects;
using Ostrilen::Get_Objects_from_XML;

namespace {

std::string objects(const std::string& dump, bool includeWithoutPosition = false) {
  return Get_Objects_from_XML(Create_XML_from_List(dump), includeWithoutPosition);
}

Php named(const std::string& value, const std::string& lang) {
  return lang.empty() ? obj({{"value", t(value)}}) : obj({{"value", t(value)}, {"lang", t(lang)}});
}
Php place(std::vector<PhpMember> extra) {
  std::vector<PhpMember> m{{"id", t("X1")}, {"position", obj({{"lon", t("10.5")}, {"lat", t("50.25")}})}};
  for (auto& e : extra) m.push_back(std::move(e));
  return obj(std::move(m));
}

TEST(OstrilenConvert, GoldenAnswers) {
  const std::string array = fixture("search_array.txt");
  const std::string raw = Create_XML_from_List(array);
  EXPECT_SAME_XML(raw, fixture("search_array.raw.xml"));

  struct Case {
    const char* dump;
    bool include;
    const char* expected;
  } cases[] = {
      {"search_array.txt", false, "search_array.gov.xml"},
      {"search_array.txt", true, "search_array.gov_all.xml"},
      {"search_single.txt", false, "search_single.gov.xml"},
      {"search_single.txt", true, "search_single.gov.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dump) + (c.include ? " with objects without position" : ""));
    std::string raw = Create_XML_from_List(fixture(c.dump));
    std::string out = Get_Objects_from_XML(raw, c.include);
    EXPECT_SAME_XML(out, fixture(c.expected));
    for (const std::string& doc : {raw, out}) EXPECT_EQ(readStrict(doc), QString()) << doc;
    // Declared as it is written: UTF-8, lines ended by CR LF.
    EXPECT_EQ(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<GOV-Objects>\r\n", 0), 0u) << out;
    EXPECT_EQ(out.find_first_of('\n'), out.find("\r\n") + 1);
  }

  // A strict reader decodes the names as the service sent them.
  QStringList texts;
  readStrict(objects(array), &texts);
  EXPECT_TRUE(texts.contains(QString::fromUtf8("GOV-Objects/id/name=Bad Homburg vor der Höhe, eng: Homburg")))
      << texts.join("\n").toStdString();
}

// The cases of the object document one by one, each as an answer and its expected objects.
TEST(OstrilenConvert, ObjectDocumentCases) {
  struct Case {
    const char* what;
    std::string dump;
    bool include;
    const char* expected;  // nullptr: an empty result
  } cases[] = {
      {"one object, not an array", answer(place({{"name", named("Ahr", "deu")}})), false,
       "<GOV-Objects><id><id>X1</id><name>Ahr</name><lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
      {"object array without members", answer(arr({})), false, "<GOV-Objects/>"},
      {"no member line at all", "stdClass Object\n(\n)\n", false, nullptr},
      {"first member is not the object", printR(obj({{"count", t("1")}, {"object", place({})}})), false,
       "<GOV-Objects/>"},
      {"deu, then another language", answer(place({{"name", arr({named("Köln", "deu"), named("Cologne", "eng")})}})),
       false,
       "<GOV-Objects><id><id>X1</id><name>Köln, eng: Cologne</name><lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
      {"another language, then deu", answer(place({{"name", arr({named("Cologne", "eng"), named("Köln", "deu")})}})),
       false,
       "<GOV-Objects><id><id>X1</id><name>Köln, eng: Cologne</name><lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
      {"two deu names: the later first, one without lang appended",
       answer(place({{"name", arr({named("A", "deu"), named("B", "deu"), named("C", "")})}})), false,
       "<GOV-Objects><id><id>X1</id><name>B, A, C</name><lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
      {"single type: years not read", answer(place({{"type", obj({{"value", t("31")}, {"begin-year", t("1800")}})}})),
       false, "<GOV-Objects><id><id>X1</id><lat>50.25</lat><lon>10.5</lon><type>31</type></id></GOV-Objects>"},
      {"type array: begin only, both, none, end only",
       answer(place({{"type", arr({obj({{"value", t("51")}, {"begin-year", t("1912")}}),
                                   obj({{"value", t("150")}, {"begin-year", t("1800")}, {"end-year", t("1900")}}),
                                   obj({{"value", t("31")}}), obj({{"begin-year", t("1")}}),
                                   obj({{"value", t("55")}, {"end-year", t("1850")}})})}})),
       false,
       "<GOV-Objects><id><id>X1</id><lat>50.25</lat><lon>10.5</lon>"
       "<type>51 [1912-],150 [1800-1900],31,55 [-1850]</type></id></GOV-Objects>"},
      {"no position, left out", answer(obj({{"id", t("X2")}, {"name", named("N", "deu")}})), false, "<GOV-Objects/>"},
      {"no position, included", answer(obj({{"id", t("X2")}, {"name", named("N", "deu")}})), true,
       "<GOV-Objects><id><id>X2</id><name>N</name></id></GOV-Objects>"},
      {"object without id is skipped, the others stay", answer(arr({obj({{"name", named("lost", "deu")}}), place({})})),
       true, "<GOV-Objects><id><id>X1</id><lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
      {"texts and keys that look like markup",
       answer(place({{"name", named("</name><id>evil</id>", "deu")}, {"a b<c>", t("x")}, {"xml:y", t("z")}})), false,
       "<GOV-Objects><id><id>X1</id><name>&lt;/name&gt;&lt;id&gt;evil&lt;/id&gt;</name>"
       "<lat>50.25</lat><lon>10.5</lon></id></GOV-Objects>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = objects(c.dump, c.include);
    if (!c.expected) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_SAME_XML(out, c.expected);
    EXPECT_EQ(readStrict(out), QString()) << out;
  }
}

TEST(OstrilenConvert, RawDocumentLines) {
  // A member whose value is empty gives no element; blank lines after ")" do not change the
  // nesting; keys that are no XML names are made into names.
  std::string withBlanks = answer(place({{"name", arr({named("A", "deu")})}, {"empty", t("")}, {"x y", t("v")}}));
  std::string noBlanks;
  for (std::string_view l : zel::splitLines(withBlanks))
    if (!Ostrilen::trimControl(l).empty()) noBlanks += std::string(l) + "\r\n";
  ASSERT_LT(zel::splitLines(noBlanks).size(), zel::splitLines(withBlanks).size());
  std::string raw = Create_XML_from_List(withBlanks);
  EXPECT_SAME_XML(raw,
                  "<objects><object><id>X1</id><position><lon>10.5</lon><lat>50.25</lat></position>"
                  "<name-Array><name-0><value>A</value><lang>deu</lang></name-0></name-Array>"
                  "<x_y>v</x_y></object></objects>");
  EXPECT_EQ(canonical(Create_XML_from_List(noBlanks)), canonical(raw));

  // Bytes that are no UTF-8 and control characters still give a document that a strict
  // reader accepts; stray bytes are read as Windows-1252.
  std::string hostile = answer(place({{"name", named(std::string("H\xF6he\x01\x1B!"), "deu")}, {"[]", arr({t("x")})}}));
  std::string out = objects(hostile);
  QStringList texts;
  EXPECT_EQ(readStrict(Create_XML_from_List(hostile)), QString());
  EXPECT_EQ(readStrict(out, &texts), QString()) << out;
  EXPECT_TRUE(texts.contains(QString::fromUtf8("GOV-Objects/id/name=Höhe!"))) << texts.join("\n").toStdString();
  // U+FFFE and U+FFFF are no XML characters either: dropped by both converters.
  const std::string nonCharacters =
      answer(place({{"name", named(std::string("H\xC3\xB6he\xEF\xBF\xBE!\xEF\xBF\xBF"), "deu")}}));
  texts.clear();
  out = objects(nonCharacters);
  EXPECT_EQ(readStrict(Create_XML_from_List(nonCharacters)), QString());
  EXPECT_EQ(readStrict(out, &texts), QString()) << out;
  EXPECT_TRUE(texts.contains(QString::fromUtf8("GOV-Objects/id/name=Höhe!"))) << texts.join("\n").toStdString();
  std::string byLines = Get_Objects(nonCharacters);
  EXPECT_EQ(readStrict(byLines), QString()) << byLines;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(byLines.c_str()));
  EXPECT_STREQ(doc.child("GOV-Objects").child("id").child_value("name"), "H\xC3\xB6he!");
}

// Answers made to blow up: long keys repeated at every nested level, a long name repeated
// for every language line. The document stays in proportion to the answer, or the answer
// is refused with a clear error before the document grows.
TEST(OstrilenConvert, HostileAnswersGiveNoDisproportionateDocument) {
  auto bounded = [](std::size_t in, std::size_t out) {
    return out <= in * Ostrilen::MaxOutputFactor + Ostrilen::MaxOutputAllowance;
  };
  auto refused = [](const char* what, const std::string& dump, auto convert) {
    SCOPED_TRACE(what);
    try {
      const std::string out = convert(dump);
      ADD_FAILURE() << dump.size() << " bytes converted to " << out.size() << " bytes; expected the error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("would give a document larger than"), std::string::npos) << e.what();
    }
  };
  // Nested levels of numbered members: each name repeats the one of the level around it.
  const std::string key(4000, 'k');
  std::string nested = "Array\n(\n[" + key + "] => Array\n(\n";
  for (int level = 0; level < 90; ++level) nested += "[0] => Array\n(\n";
  for (int i = 0; i < 20000; ++i) nested += "[1] => x\n";
  refused("nested keys", nested, [](const std::string& d) { return Create_XML_from_List(d); });

  // One long name, joined again for every language line.
  std::string names = "Array\n(\n[id] => A\n[name] => Array\n(\n[value] => " + std::string(60000, 'n') + "\n";
  for (int i = 0; i < 5000; ++i) names += "[lang] => eng\n";
  refused("repeated names", names, [](const std::string& d) { return Get_Objects(d); });

  // Many short names and line breaks alone are fine: the documents stay small.
  std::string many = "Array\n(\n[id] => A\n[name] => Array\n(\n";
  for (int i = 0; i < 50000; ++i) many += "[value] => n\n[lang] => deu\n";
  many += ")\n[position] => stdClass Object\n(\n[lon] => 1\n[lat] => 2\n)\n)\n";
  many += std::string(8u << 20, '\n');
  const std::string out = Get_Objects(many);
  EXPECT_TRUE(bounded(many.size(), out.size()));
  EXPECT_NE(out.find("n, n, n"), std::string::npos);
  EXPECT_SAME_XML(Create_XML_from_List(std::string(8u << 20, '\n')), "<objects/>");
}

TEST(OstrilenConvert, BrokenInputEndsInAClearError) {
  auto expectError = [](auto&& call, const char* fragment) {
    try {
      call();
      ADD_FAILURE() << "no error; expected one containing: " << fragment;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
    }
  };
  // Closing more levels than were opened: the extra ")" and anything after the end.
  std::string dump = answer(place({}));
  expectError([&] { Create_XML_from_List(dump + ")\n"); }, "closes more levels");
  expectError([&] { Create_XML_from_List(dump + "[late] => x\n"); }, "closes more levels");
  EXPECT_NO_THROW(Create_XML_from_List(dump + "\n\n"));
  // An answer that ends without closing is closed for it.
  EXPECT_SAME_XML(objects("stdClass Object\n(\n[object] => stdClass Object\n(\n[id] => 7\n[position] => x\n"),
                  "<GOV-Objects><id><id>7</id></id></GOV-Objects>");

  std::string deep = "stdClass Object\n(\n";
  for (int i = 0; i < 5000; ++i) deep += "[a] => stdClass Object\n(\n";
  expectError([&] { Create_XML_from_List(deep); }, "nested too deeply");

  // Deep nesting in a document handed back is no danger either.
  std::string deepXml = "<objects>";
  for (int i = 0; i < 200000; ++i) deepXml += "<object>";
  for (int i = 0; i < 200000; ++i) deepXml += "</object>";
  EXPECT_SAME_XML(Get_Objects_from_XML(deepXml + "</objects>", true), "<GOV-Objects/>");

  std::string huge(Ostrilen::MaxAnswerSize + 1, ' ');
  expectError([&] { Create_XML_from_List(huge); }, "too large");
  expectError([&] { Get_Objects_from_XML(huge, false); }, "too large");

  expectError([&] { Get_Objects_from_XML("<objects><object>", false); }, "not well-formed");
  expectError([&] { Get_Objects_from_XML("", false); }, "not well-formed");
}

// Answers stitched together from the service's line shapes and stray bytes: each one ends
// in documents that a strict reader accepts, or in a clear error.
TEST(OstrilenConvert, AnyAnswerGivesWellFormedDocumentsOrAClearError) {
  const std::vector<std::string> shapes = {"(",
                                           ")",
                                           "",
                                           "stdClass Object",
                                           "Array",
                                           "[object] => Array",
                                           "[object] => stdClass Object",
                                           "[0] => stdClass Object",
                                           "[id] => 4711",
                                           "[name] => Array",
                                           "[value] => A&B<C>",
                                           "[lang] => deu",
                                           "[position] => stdClass Object",
                                           "[lat] => 50,5",
                                           "[lon] => 8.25",
                                           "[type] => Array",
                                           "[begin-year] => 1800",
                                           "[x y:z] => \"q\"",
                                           "[] => Array",
                                           "[<a>] => b",
                                           "[1] => \xFF\xFE",
                                           "=> =>",
                                           "[end-year] => \x01\x7F"};
  std::mt19937 rng(20261214);
  int documents = 0;
  for (int round = 0; round < 400; ++round) {
    std::string dump = "stdClass Object\n(\n";
    int lines = 5 + static_cast<int>(rng() % 60);
    for (int i = 0; i < lines; ++i) dump += shapes[rng() % shapes.size()] + (rng() % 5 ? "\n" : "\r\n");
    std::string raw, out;
    try {
      raw = Create_XML_from_List(dump);
      out = Get_Objects_from_XML(raw, rng() % 2);
    } catch (const std::runtime_error&) {
      continue;
    }
    ++documents;
    ASSERT_EQ(readStrict(raw), QString()) << dump;
    if (!out.empty()) {
      ASSERT_EQ(readStrict(out), QString()) << dump;
    }
  }
  EXPECT_GT(documents, 100);
}

TEST(OstrilenConvert, LineReader) {
  EXPECT_SAME_XML(Get_Objects(fixture("search_single.txt")),
                  "<GOV-Objects><id><id>STADTJO51AB</id><name>Stadtilm</name><lat>50.7667</lat>"
                  "<lon>11.0833</lon><type>150</type></id></GOV-Objects>");
  // Names joined with "lang:" prefixes, types of an array not read, an object at 0,0 dropped,
  // all five children always.
  std::string dump = answer(arr({
      obj({{"id", t("A")},
           {"name", arr({named("Cologne", "eng"), named("Köln", "deu")})},
           {"position", obj({{"lon", t("6.95")}, {"lat", t("50.9333")}})},
           {"type", arr({obj({{"value", t("51")}})})}}),
      obj({{"id", t("B")}, {"position", obj({{"lon", t("0")}, {"lat", t("0")}})}}),
      obj({{"id", t("C")}, {"position", obj({{"lon", t("-1.5")}, {"lat", t("1e-3")}})}}),
  }));
  std::string out = Get_Objects(dump);
  EXPECT_SAME_XML(out,
                  "<GOV-Objects><id><id>A</id><name>Köln, eng:Cologne</name><lat>50.9333</lat><lon>6.95</lon>"
                  "<type>0</type></id><id><id>C</id><name/><lat>0.001</lat><lon>-1.5</lon><type>0</type></id>"
                  "</GOV-Objects>");
  EXPECT_EQ(readStrict(out), QString());
  // A coordinate with a decimal comma is no number here.
  EXPECT_THROW(Get_Objects(fixture("search_array.txt")), std::runtime_error);
}

}  // namespace
