// Texts written into XML documents (KML files, the marker file, the GOV documents) give a
// well-formed document for any bytes: controls and the non-characters U+FFFE and U+FFFF
// are dropped, markup characters escaped, other bytes read as Windows-1252.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QByteArray>
#include <QXmlStreamReader>
#include <string>

#include "platform/TextCodec.h"

using namespace std::string_literals;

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

// A message quotes outside text as a bounded excerpt in which nothing hides: controls, format
// characters, separators, fillers and long runs of combining marks are written visibly, and a
// cut never splits a character.
TEST(Excerpt, ShowsHiddenCharactersAndCutsAtWholeCharacters) {
  const QString more = QString(QChar(0x2026));
  // A run of combining acute accents (U+0301).
  const auto marks = [](int n) {
    std::string run;
    for (int i = 0; i < n; ++i) run += "\xCC\x81";
    return run;
  };
  struct Case {
    const char* what;
    std::string in;
    qsizetype max;
    QString out;
  } cases[] = {
      {"short text as it is", "Paderborn", 200, "Paderborn"},
      {"NUL inside and at the end", "a\0b\0"s, 200, "a<NUL>b<NUL>"},
      {"only a NUL", "\0"s, 200, "<NUL>"},
      {"ESC and DEL", "x\x1B[31my\x7F", 200, "x<U+001B>[31my<U+007F>"},
      {"tab as a blank, line breaks visibly", "a\tb\r\nc", 200, "a b<U+000D><U+000A>c"},
      {"direction override and isolate",
       "abc\xE2\x80\xAE"
       "def\xE2\x81\xA6",
       200, "abc<U+202E>def<U+2066>"},
      {"zero-width space, joiner, byte order mark",
       "a\xE2\x80\x8B"
       "b\xE2\x80\x8D"
       "c\xEF\xBB\xBF",
       200, "a<U+200B>b<U+200D>c<U+FEFF>"},
      {"line separator",
       "a\xE2\x80\xA8"
       "b",
       200, "a<U+2028>b"},
      {"C1 control of a UTF-8 text",
       "a\xC2\x85"
       "b",
       200, "a<U+0085>b"},
      {"cut after the bound", "abcdefgh", 5, "abcde" + more},
      {"exactly the bound is not cut", "abcde", 5, "abcde"},
      {"a character beyond the basic plane is not split", "abcd\xF0\x9F\x98\x80", 5, "abcd" + more},
      {"a character beyond the basic plane that fits", "abc\xF0\x9F\x98\x80", 5, "abc\xF0\x9F\x98\x80"},
      {"a visible form is not split", "abc\x1B", 5, "abc" + more},
      {"Windows-1252 text", "M\xFCnster\x80", 200, QString::fromUtf8("Münster€")},
      {"Windows-1252 text cut", "\xFC\xFC\xFC\xFC\xFC\xFC", 3, QString::fromUtf8("üüü") + more},
      {"Hangul fillers, alone and between letters",
       "\xE3\x85\xA4"
       "a\xE1\x85\x9F"
       "b\xE1\x85\xA0"
       "c\xEF\xBE\xA0",
       200, "<U+3164>a<U+115F>b<U+1160>c<U+FFA0>"},
      {"a German accent as a combining mark", "Mu\xCC\x88nster", 200, QString::fromUtf8("Mu\xCC\x88nster")},
      {"Vietnamese: two marks on one letter", "Vie\xCC\xA3\xCC\x82t", 200, QString::fromUtf8("Vie\xCC\xA3\xCC\x82t")},
      {"five marks on one letter stay", "a" + marks(5) + "b", 200, QString::fromStdString("a" + marks(5) + "b")},
      {"the marks after the fifth are shown", "a" + marks(7) + "b", 200,
       QString::fromStdString("a" + marks(5)) + "<U+0301><U+0301>b"},
      {"each letter has its own marks", "a" + marks(5) + "b" + marks(5), 200,
       QString::fromStdString("a" + marks(5) + "b" + marks(5))},
      {"200 marks on one letter are cut", "e" + marks(200), 30,
       QString::fromStdString("e" + marks(5)) + "<U+0301><U+0301><U+0301>" + more},
      {"marks with no letter to stand on", marks(2) + "a", 200, "<U+0301><U+0301>a"},
      {"marks on a visible form", "\x1B" + marks(1), 200, "<U+001B><U+0301>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zel::excerpt(c.in, c.max), c.out);
    EXPECT_EQ(zel::excerpt(zel::toQString(c.in), c.max), c.out);
  }
  // An unpaired surrogate of a text from the screen.
  EXPECT_EQ(zel::excerpt(QString("a") + QChar(0xD83D) + "b"), QString("a") + QChar(0xFFFD) + "b");
}

// A huge text gives an excerpt of the bound, valid UTF-8 or not, whatever stands at its end.
TEST(Excerpt, AHugeTextGivesABoundedExcerpt) {
  std::string marksOnOneLetter = "e";
  while (marksOnOneLetter.size() < (8u << 20)) marksOnOneLetter += "\xCC\x81";
  for (std::string huge : {std::string(8u << 20, 'x') + "\xFC", std::string(8u << 20, '\0'),
                           std::string(8u << 20, 'a') + "\xE2\x80\xAE", marksOnOneLetter}) {
    const QString e = zel::excerpt(huge);
    EXPECT_LE(e.size(), zel::ExcerptLength + 1);
    EXPECT_TRUE(e.endsWith(QChar(0x2026)));
  }
}
