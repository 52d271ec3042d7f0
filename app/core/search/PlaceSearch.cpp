/*
 * Prepares search values and reads the answers of the two gazetteer services. A value goes through
 * trimSearchValue first. searchGeoNames builds the query and hands the plug-in's raw XML to
 * readGeoNamesAnswer. searchGov first rejects a GOV answer that is none with checkGovAnswer, then
 * has the plug-in convert it and reads the objects with readGovObjects. Both readers parse through
 * parseAnswer, which turns a web page or a text that is no XML into a ServiceAnswerError whose
 * detail is a short excerpt. The page addresses take their base from the settings store, which is
 * read again at every call.
 */
#include "app/core/search/PlaceSearch.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <pugixml.hpp>

#include <climits>
#include <optional>
#include <stdexcept>

#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "shared/OstrilenInterface.h"
#include "shared/TarnavelInterface.h"

const char* const GeoNamesNodeCaption = "www.geonames.org";

namespace {

QString tr(const char* text) { return QCoreApplication::translate("PlaceSearch", text); }

bool isBlankOrControl(QChar c) { return c.unicode() <= 0x20; }

// Drops code points up to 0x20 at both ends, so "\t a \n" gives "a"; a text of blanks alone gives
// an empty text.
QString trimBlanksAndControls(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isBlankOrControl(s[b])) ++b;
  while (e > b && isBlankOrControl(s[e - 1])) --e;
  return s.mid(b, e - b);
}

std::string trimAscii(std::string_view s) { return std::string(zel::trimmed(s)); }

// An answer's text for a message: an excerpt of its first line that is not blank, of 80
// characters at most.
QString firstLineOf(std::string_view text) {
  constexpr qsizetype MaxShown = 80;
  // Only the first 4096 bytes are converted, so a long answer costs little. If every line is
  // blank, `line` ends up empty and so does the excerpt.
  const QString all = zel::toQString(text.substr(0, 4096));
  QString line;
  // Lines are split at CR or LF alone. simplified() also collapses runs of blanks inside the line.
  for (const QString& l : all.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
    line = l.simplified();
    if (!line.isEmpty()) break;
  }
  return zel::excerpt(line, MaxShown);
}

// The text without a byte-order mark and without blanks and control characters in front.
std::string_view withoutLead(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && zel::equalsIgnoreCase(text.substr(0, start.size()), start);
}

// A web page (a login page, a proxy's or server's error page) sent in place of an answer.
bool isWebPage(std::string_view text) {
  text = withoutLead(text);
  return startsWithIgnoringCase(text, "<!doctype html") || startsWithIgnoringCase(text, "<html");
}

// Throws the failure for a web page, naming its title when it has one.
[[noreturn]] void webPageError(std::string_view text) {
  // The title is looked up in a lower-cased copy of the first 64 KiB; the positions found are then
  // used on the original text. A missing tag carries npos through begin and end, which leaves the
  // title empty. With "<title>Login</title>", open is 0, begin 6 and end 12, so the title is the 5
  // characters from 7.
  const std::string lower = zel::lowerAscii(text.substr(0, 65536));
  const std::size_t open = lower.find("<title");
  const std::size_t begin = open == std::string::npos ? open : lower.find('>', open);
  const std::size_t end = begin == std::string::npos ? begin : lower.find("</title", begin);
  const QString title = end == std::string::npos ? QString() : firstLineOf(text.substr(begin + 1, end - begin - 1));
  throw ServiceAnswerError(tr("the service sent a web page in place of its answer"),
                           title.isEmpty() ? QString() : tr("page title: %1").arg(title));
}

pugi::xml_document parseAnswer(std::string_view xml) {
  if (isWebPage(xml)) webPageError(xml);
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  // A parse that succeeds but yields no root element also counts as no XML.
  if (!r || !doc.document_element())
    throw ServiceAnswerError(tr("the answer is not XML"), tr("it begins with: %1").arg(firstLineOf(xml)));
  return doc;
}

// The text of an element; an element with child elements of its own has none.
std::string elementText(const pugi::xml_node& e) {
  // Mixed content, meaning text beside child elements, reads as empty.
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return {};
  return e.text().get();
}

std::string childText(const pugi::xml_node& parent, std::string_view name) {
  // Takes the first child element whose name matches ignoring case; a missing one reads as empty.
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && zel::equalsIgnoreCase(c.name(), name)) return elementText(c);
  return {};
}

std::vector<SearchDetail> detailsOf(const pugi::xml_node& parent) {
  std::vector<SearchDetail> d;
  for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) d.push_back({c.name(), elementText(c)});
  return d;
}

std::string pageBaseUrl(const char* name, const char* fallback) {
  zel::SettingsStore store("Zelvora");
  std::string url = store.readText("", name).value_or(std::string());
  if (url.empty()) url = fallback;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

QString pageUrl(const char* setting, const char* fallback, const char* path, const std::string& id) {
  if (id.empty()) return {};
  // Percent-encoding keeps an "&", "/" or "?" in the id from changing the address.
  const QByteArray escaped = QUrl::toPercentEncoding(zel::toQString(id));
  return zel::toQString(pageBaseUrl(setting, fallback)) + QString::fromLatin1(path) + QString::fromLatin1(escaped);
}

}  // namespace

// what() is "reason (detail)", or the reason alone without a detail; reason() keeps the short part
// apart.
ServiceAnswerError::ServiceAnswerError(const QString& reason, const QString& detail)
    : std::runtime_error(zel::fromQString(detail.isEmpty() ? reason : reason + QStringLiteral(" (") + detail + ")")),
      reason_(reason) {}

QString trimSearchValue(const QString& s, bool forceCut, const SearchOptions& o) {
  QString r = s;
  // An empty value is returned as it is.
  if (s.isEmpty()) return r;
  if (o.trimLeadingCommas) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u',' || s[i] == u' ')) ++i;
    // A value of commas and blanks only keeps its original text.
    if (i < s.size()) r = trimBlanksAndControls(s.mid(i));
  }
  if (o.trimSearchValue || forceCut) {
    if (o.trimChars.isEmpty()) return r;
    // The cut is taken from the value whose leading commas are deleted already, so that a
    // comma in front neither shifts the cut nor hides a later cut character; a cut
    // character in front cuts nothing. Characters beyond the basic plane are compared whole
    // (zel::indexOfAnyCharacter).
    const QString value = r;
    // The cut characters are tried in the order of the list, and the first one found past the
    // start wins, not the earliest in the value. With ",;" and "a;b,c", the "," at 3 cuts, giving
    // "a;b".
    for (const QString& c : zel::characterList(o.trimChars)) {
      const qsizetype p = zel::indexOfAnyCharacter(value, c);
      if (p > 0) {
        r = value.left(p);
        break;
      }
    }
  }
  if (o.replace && !o.replaceValues.isEmpty()) {
    const QStringList lines = o.replaceValues.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq <= 0) continue;  // no old text: nothing to replace
      // Lines apply in order, so a later line sees the results of earlier ones. Only the first "="
      // splits a line: "a=b=c" replaces "a" with "b=c". The default ";=," turns ";" into ",".
      r.replace(line.left(eq), line.mid(eq + 1), Qt::CaseInsensitive);
    }
  }
  return r;
}

GeoNamesAnswer readGeoNamesAnswer(std::string_view xml) {
  GeoNamesAnswer a;
  // An answer of blanks only counts as failed, not as an error.
  if (trimAscii(xml).empty()) {
    a.failed = true;
    return a;
  }
  pugi::xml_document doc = parseAnswer(xml);
  bool first = true;
  for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    // A status element is recognised only as the first element child; later on it would read as a
    // result.
    if (first && zel::equalsIgnoreCase(c.name(), "status")) {
      // <status message="..." value="18"/>: the service refused the request.
      std::string message = trimAscii(c.attribute("message").value());
      if (message.empty()) message = trimAscii(elementText(c));
      const std::string code = trimAscii(c.attribute("value").value());
      if (message.empty()) message = "error";
      // The message "limit" with the value "10" gives "limit (10)".
      a.error = code.empty() ? message : message + " (" + code + ")";
      return a;
    }
    // The first element that is not a status is taken as the total, whatever its name.
    if (first) {
      a.total = trimAscii(elementText(c));
      first = false;
      continue;
    }
    GeoNamesResult r;
    r.name = childText(c, "name");
    r.countryCode = childText(c, "countryCode");
    r.adminName1 = childText(c, "adminName1");
    r.lat = childText(c, "lat");
    r.lng = childText(c, "lng");
    r.geonameid = childText(c, "geonameid");
    r.fcl = childText(c, "fcl");
    r.details = detailsOf(c);
    a.results.push_back(std::move(r));
  }
  return a;
}

std::vector<GovResult> readGovObjects(std::string_view xml) {
  std::vector<GovResult> objects;
  if (trimAscii(xml).empty()) return objects;
  pugi::xml_document doc = parseAnswer(xml);
  // Every element child of the root is one object, whatever its name.
  for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    GovResult r;
    r.id = childText(c, "id");
    r.name = childText(c, "name");
    r.lat = childText(c, "lat");
    r.lon = childText(c, "lon");
    r.type = childText(c, "type");
    r.details = detailsOf(c);
    objects.push_back(std::move(r));
  }
  return objects;
}

int govTypeId(std::string_view typeText) {
  if (typeText.empty()) return -1;
  std::string t(typeText);
  // "31 [1800]" gives "31"; the comma cut afterwards is not trimmed again.
  if (std::size_t b = t.find('['); b != std::string::npos) t = trimAscii(t.substr(0, b));
  if (std::size_t c = t.find(','); c != std::string::npos) t = t.substr(0, c);
  std::optional<std::int64_t> n = zel::parseInt(t);
  // Values outside the int range throw just like non-numbers, for example "'x' is not a valid
  // integer value".
  if (!n || *n < INT32_MIN || *n > INT32_MAX) throw std::runtime_error("'" + t + "' is not a valid integer value");
  return static_cast<int>(*n);
}

std::string fclOfIconIndex(int iconIndex) {
  static const char letters[] = "AHLPRSTUVW";
  // Index 9 and any index out of range both give "W".
  if (iconIndex < 0 || iconIndex > 9) return "W";
  return std::string(1, letters[iconIndex]);
}

int imageOfFcl(std::string_view fcl) {
  if (fcl.empty()) return 3;
  static const std::string_view letters = "AHLPRSTUVW";
  // Only the first character counts: "P" sits at 3 and gives 7, and so does "Px".
  std::size_t i = letters.find(fcl[0]);
  return i == std::string_view::npos ? -1 : 4 + static_cast<int>(i);
}

double serviceCoordinate(std::string_view text, zel::CoordinateAxis axis) { return zel::readCoordinate(text, axis); }

QString geoNamesPageUrl(const std::string& geonameid) {
  return pageUrl("GeoNames_Page_Base_Url", "https://www.geonames.org", "/maps/geonameId=", geonameid);
}

QString govPageUrl(const std::string& govId) {
  return pageUrl("GOV_Page_Base_Url", "https://gov.genealogy.net", "/ShowObject.do?id=", govId);
}

std::string geoNamesQuery(const std::string& utf8Value) {
  // The fixed suffix joins the stored template before the value is put in.
  return Tarnavel::insertSearchValue(Tarnavel::Get_Parameters() + GeoNamesQuerySuffix, utf8Value);
}

GeoNamesAnswer searchGeoNames(QWidget* appHandle, const std::string& utf8Value, const ProxyProperties& proxy) {
  return readGeoNamesAnswer(Tarnavel::Search(appHandle, geoNamesQuery(utf8Value), proxy));
}

void checkGovAnswer(std::string_view raw) {
  if (trimAscii(raw).empty()) throw ServiceAnswerError(tr("the service sent an empty answer"));
  if (isWebPage(raw)) webPageError(raw);
  // The service writes its answer as PHP's print_r does: the outermost object's name on the
  // first line, "(" on the next, then its members, of which the first is "object".
  std::vector<std::string_view> lines;
  // At most three non-blank lines are read, each trimmed; that is enough to tell a dump, its
  // emptiness and its first member.
  zel::TextLines reader(withoutLead(raw));
  for (std::string_view line; lines.size() < 3 && reader.next(line);)
    if (!zel::trimmed(line).empty()) lines.push_back(zel::trimmed(line));
  const auto namesObject = [](std::string_view line) {
    // A line names an object when it equals GovTokenArray or ends with "Object".
    return line == GovTokenArray || (line.size() >= 6 && line.substr(line.size() - 6) == "Object");
  };
  // A dump needs at least the object's name line followed by "(".
  const bool dump = lines.size() >= 2 && namesObject(lines[0]) && lines[1] == "(";
  if (!dump)
    throw ServiceAnswerError(tr("the answer is not a list of places"), tr("it begins with: %1").arg(firstLineOf(raw)));
  // An outermost object without members found nothing.
  if (lines.size() < 3 || lines[2] == ")" || lines[2].substr(0, 8) == "[object]") return;
  // Any other third line is text the service wrote in place of places, and it is shown as the
  // detail.
  throw ServiceAnswerError(tr("the answer is not a list of places"), firstLineOf(lines[2]));
}

std::vector<GovResult> searchGov(QWidget* appHandle, const std::string& utf8Value, const ProxyProperties& proxy) {
  const std::string raw = Ostrilen::searchByName(appHandle, utf8Value, proxy);
  checkGovAnswer(raw);
  try {
    const std::string list = Ostrilen::Create_XML_from_List(raw);
    return readGovObjects(Ostrilen::Get_Objects_from_XML(list, false));
  } catch (const ServiceAnswerError&) {
    throw;
  } catch (const std::exception& e) {
    // The converters' own texts follow as a detail.
    throw ServiceAnswerError(tr("the answer cannot be read"), zel::excerpt(std::string_view(e.what())));
  }
}
