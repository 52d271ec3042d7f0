// Texts written into XML documents (KML files, the marker file, the GOV documents) give a
// well-formed document for any bytes: controls and the non-characters U+FFFE and U+FFFF
// are dropped, markup characters escaped, other bytes read as Windows-1252.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QByteArray>
#include <QXmlStreamReader>
#include <string>

#include "platform/TextCodec.h"

namespace {

// The reader's error for the document, or "" when a strict reader takes it.
std::string strictError(const std::string& xml) {
  QXmlStreamReader r(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
  while (!r.atEnd()) r.readNext();
  return r.hasError() ? r.errorString().toStdString() : std::string();
}

}  // namespace

TEST(XmlText, AnyTextGivesAWellFormedDocumentThatReadsBack) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;  // as read back
  } cases[] = {
      {"U+FFFE and U+FFFF", "Ort\xEF\xBF\xBE-\xEF\xBF\xBFHeim", "Ort-Heim"},
      {"only U+FFFF", "\xEF\xBF\xBF", ""},
      {"U+FFFD and U+FFEF stay",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xAF",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xAF"},
      {"controls",
       "a\x01\x1F"
       "b",
       "ab"},
      {"markup", "<b a=\"1\">&amp;</b>", "<b a=\"1\">&amp;</b>"},
      {"UTF-8 with U+FFFF", "M\xC3\xBCnchen \xEF\xBF\xBF", "M\xC3\xBCnchen "},
      {"Windows-1252: the same bytes are three letters", "M\xFCnchen \xEF\xBF\xBF",
       "M\xC3\xBCnchen \xC3\xAF\xC2\xBF\xC2\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"" + zel::xmlEscape(c.in) + "\"><t>" +
                            zel::xmlEscape(c.in) + "</t><c><![CDATA[" + zel::xmlCharacters(c.in) + "]]></c></r>";
    EXPECT_EQ(strictError(doc), "") << doc;
    pugi::xml_document d;
    ASSERT_TRUE(d.load_buffer(doc.data(), doc.size())) << doc;
    EXPECT_EQ(std::string(d.child("r").attribute("a").value()), c.out);
    EXPECT_EQ(std::string(d.child("r").child_value("t")), c.out);
    EXPECT_EQ(std::string(d.child("r").child_value("c")), c.out);
  }
}
