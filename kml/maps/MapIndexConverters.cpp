/*
 * Converts a folder of georeferenced source files (GUF packages, KML overlays or I2G text files)
 * into a map list in mapsTable, and for GUF and I2G also into an index table. Each convert*Folder
 * prepares the tables, scans the folder and hands every file to a *FileFound handler. The handler
 * parses the file, appends a map row through appendMap and, where there is an index, a record
 * numbered by ConverterRun. A ConvertError or SheetNumberError raised for a file comes back as a
 * ConvertError prefixed with the file's path. Finally saveOutputs sorts and writes the list and
 * the index.
 */
#include "kml/maps/MapIndexConverters.h"

#include <QtGlobal>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "kml/library/LibraryTranslation.h"
#include "kml/maps/KmlTables.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "kml/maps/MapListFiles.h"
#include "kml/maps/MapPackageReader.h"
#include "kml/maps/MapCollections.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "shared/MapSheetIndex.h"

namespace {

using zel::trimmed;

// A conversion message in the current language.
std::string message(const char* sourceText, const std::vector<std::string>& args = {}) {
  return quenloMessage("MapConverters", sourceText, args);
}

// Counts UTF-8 lead bytes, e.g. "Köln" is 5 bytes but 4 characters; text that is not valid UTF-8
// is counted in bytes.
std::size_t charCount(std::string_view s) {
  if (!zel::isValidUtf8(s)) return s.size();
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string firstChars(std::string_view s, std::size_t n) { return std::string(s.substr(0, zel::charOffset(s, n))); }
// From the p-th character on (counting from 1).
std::string fromChar(std::string_view s, std::size_t p) { return std::string(s.substr(zel::charOffset(s, p - 1))); }
// Without the first `head` and the last `tail` characters; empty when it is not that long.
std::string middle(std::string_view s, std::size_t head, std::size_t tail) {
  // For example, middle("x.kml", 0, 4) gives "x", while middle("abc", 2, 2) gives an empty string.
  const std::size_t n = charCount(s);
  if (n <= head + tail) return {};
  const std::size_t a = zel::charOffset(s, head), b = zel::charOffset(s, n - tail);
  return std::string(s.substr(a, b - a));
}

std::string underscoresToBlanks(std::string s) {
  for (char& c : s)
    if (c == '_') c = ' ';
  return s;
}

// A text into a field, cut to the field's size.
void setText(zel::MemTable& t, std::size_t row, const char* field, std::string_view value) {
  // Cuts the value by characters to the field's defined size, e.g. size 5 turns "Hamburg" into
  // "Hambu"; a size of 0 or less means no cut.
  const int f = t.field(field);
  const int size = t.fieldDefs()[static_cast<std::size_t>(f)].size;
  if (size > 0) value = value.substr(0, zel::charOffset(value, static_cast<std::size_t>(size)));
  t.set(row, f, std::string(value));
}

void setNumber(zel::MemTable& t, std::size_t row, const char* field, double v) { t.set(row, t.field(field), v); }
void setInt(zel::MemTable& t, std::size_t row, const char* field, std::int64_t v) { t.set(row, t.field(field), v); }

bool hasExtension(const std::string& name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  // Only the name is upper-cased, so ext must be given upper-case, as ".GUF" is.
  return zel::upperAscii(name.substr(name.size() - ext.size())) == ext;
}

// A source file the scan found: still there, a regular file, with the extension.
bool acceptable(const zel::FoundFile& found, std::string_view ext) {
  // With error_code, a file that has gone since the scan gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(found.path(), ec) && hasExtension(found.name, ext);
}

std::string readBounded(const std::string& fileName, std::size_t limit) {
  std::error_code ec;
  // The size is checked before reading, so a file over the limit is never read. An unreadable size
  // gives a runtime_error, which forFile passes on without the file's name.
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec)
    throw std::runtime_error(
        message(QT_TRANSLATE_NOOP("MapConverters", "\"%1\" cannot be read: %2"), {fileName, ec.message()}));
  if (size > limit) throw ConvertError(message(QT_TRANSLATE_NOOP("MapConverters", "\"%1\" is too large."), {fileName}));
  return zel::readFile(fileName);
}

// Runs a file handler; a conversion error is given the file's name.
template <class F>
void forFile(const std::string& fileName, F&& f) {
  // Only ConvertError and SheetNumberError get the path prefixed; every other exception passes
  // through unchanged.
  try {
    f();
  } catch (const ConvertError& e) {
    throw ConvertError(fileName + ": " + e.what());
  } catch (const SheetNumberError& e) {
    throw ConvertError(fileName + ": " + e.what());
  }
}

void scan(const std::string& folder, std::string_view mask, const zel::FileFoundHandler& handler) {
  // The scan runs to its end, and only then is the first reported problem thrown.
  const std::vector<std::string> problems = zel::searchFiles(folder, mask, false, handler);
  if (!problems.empty()) throw std::runtime_error(problems.front());
}

void saveOutputs(KmlTables& dm, const std::string& listFile, zel::MemTable* index, const std::string& indexFile,
                 const zel::CsvFormat* indexFormat) {
  // The map list is saved sorted by Description, and the index, when there is one, by ArchivID.
  sortMapList(dm, "Description");
  saveMapList(dm, listFile);
  if (index) {
    index->setSortFields({"ArchivID"});
    index->sort();
    zel::saveTableToFile(*index, indexFile, *indexFormat);
  }
}

void prepareIndex(zel::MemTable& index) {
  // Fields are defined only on an index that has none, so an index already defined keeps its
  // fields but is always emptied.
  if (index.fieldCount() == 0) defineIndexFields(index);
  if (!index.active()) index.open();
  index.emptyTable();
}

void startMapList(KmlTables& dm) {
  zel::MemTable& t = dm.mapsTable;
  if (!t.active()) t.open();
  t.emptyTable();
}

std::size_t appendMap(KmlTables& dm, const std::string& description, const std::string& image, double north,
                      double south, double east, double west, double rotation, const std::string& place,
                      const std::string& sheet) {
  zel::MemTable& t = dm.mapsTable;
  const std::size_t r = t.appendRecord();
  setText(t, r, "Description", description);
  setText(t, r, "FileName_img", image);
  setNumber(t, r, "north", north);
  setNumber(t, r, "south", south);
  setNumber(t, r, "east", east);
  setNumber(t, r, "west", west);
  setNumber(t, r, "rotation", rotation);
  t.set(r, t.field("selected"), false);
  setText(t, r, "Place", place);
  setText(t, r, "BlattNr", sheet);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------

void defineIndexFields(zel::MemTable& index) {
  index.setFieldDefs(mapSheetIndexFieldDefs());
  index.setSortFields({"ArchivID"});
}

// The file name must be digits followed by ".001", with a number from 1 to 21473, e.g. "123.001"
// gives 123. That cap keeps 21473 × 100000 + 99999 = 2147399999 below the int32 maximum of
// 2147483647.
std::int32_t indexNoOfFile(const std::string& indexFile) {
  const std::string name = std::filesystem::path(indexFile).filename().string();
  // A name under 5 characters, or one that is only ".001", fails through dot > 0.
  const std::size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
  std::int32_t no = 0;
  const bool ok = dot != std::string::npos && dot > 0 && name.compare(dot, 4, ".001") == 0 &&
                  name.find_first_not_of("0123456789") == dot &&
                  std::from_chars(name.data(), name.data() + dot, no).ec == std::errc() && no >= 1 && no <= 21473;
  if (!ok)
    throw ConvertError(
        message(QT_TRANSLATE_NOOP("MapConverters",
                                  "\"%1\" is no valid name of an index file (archive number 1 to 21473 and \".001\")."),
                {name}));
  return no;
}

// Accepts the locale's decimal separator. Where that separator is not '.', text containing a '.'
// is rejected, e.g. with ',' "12,5" gives 12.5 but "12.5" fails. The text is trimmed first, and
// infinity or NaN is rejected.
double strToFloatSystem(std::string_view text) {
  const char sep = zel::localeDecimalSeparator();
  std::string s(trimmed(text));
  bool ok = sep == '.' || s.find('.') == std::string::npos;
  if (ok && sep != '.')
    for (char& c : s)
      if (c == sep) c = '.';
  std::optional<double> v;
  if (ok) v = zel::parseFloat(s);
  if (!v || !std::isfinite(*v))
    throw ConvertError(
        message(QT_TRANSLATE_NOOP("MapConverters", "'%1' is not a valid floating-point number."), {std::string(text)}));
  return *v;
}

// Always uses '.', as KML numbers do, and does no trimming here.
double strToFloatPoint(std::string_view text) {
  const std::optional<double> v = zel::parseFloat(text);
  if (!v || !std::isfinite(*v))
    throw ConvertError(
        message(QT_TRANSLATE_NOOP("MapConverters", "'%1' is not a valid floating-point number."), {std::string(text)}));
  return *v;
}

std::int32_t strToInt32(std::string_view text) {
  const std::optional<std::int64_t> v = zel::parseInt(text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    throw ConvertError(
        message(QT_TRANSLATE_NOOP("MapConverters", "'%1' is not a valid whole number."), {std::string(text)}));
  return static_cast<std::int32_t>(*v);
}

// Field n is the text between the markers "##n=" and "##(n+1)=", with n written as three digits
// (e.g. "##001=abc##002=" gives field 1 "abc"). From n 50 on, "##999=ENDE" ends the field. A field
// whose marker is missing, whose end comes before it, or whose value is empty keeps its default.
MapDefinition parseMapDefinition(std::string_view title) {
  auto marker = [](int n) {
    char buf[8];
    buf[0] = '#';
    buf[1] = '#';
    buf[2] = static_cast<char>('0' + n / 100 % 10);
    buf[3] = static_cast<char>('0' + n / 10 % 10);
    buf[4] = static_cast<char>('0' + n % 10);
    buf[5] = '=';
    return std::string(buf, 6);
  };
  MapDefinition def;
  for (int n = 1; n <= MapDefinitionFieldCount; ++n) {
    const std::size_t p = title.find(marker(n));
    const std::size_t q = title.find(n >= 50 ? std::string("##999=ENDE") : marker(n + 1));
    if (p == std::string_view::npos || q == std::string_view::npos || q <= p + 6) continue;
    def[static_cast<std::size_t>(n)] = std::string(title.substr(p + 6, q - p - 6));
  }
  return def;
}

// ----- index records

ConverterRun::ConverterRun(zel::MemTable& index, const std::string& indexFile)
    : index_(index), indexNo_(indexNoOfFile(indexFile)) {}

// Each record gets ArchivID = index number × 100000 + the running count, e.g. index 123 with count
// 3 gives 12300003; a sixth digit of count is refused.
std::size_t ConverterRun::appendIndexRecord() {
  if (running_ >= 99999)
    throw ConvertError(message(QT_TRANSLATE_NOOP("MapConverters", "More than 99999 maps in one archive.")));
  ++running_;
  const std::size_t r = index_.appendRecord();
  index_.set(r, index_.field("ArchivID"), std::int64_t{indexNo_} * 100000 + running_);
  return r;
}

// ----- GUF

void gufFileFound(KmlTables& tables, const KmlMapParameters& params, ConverterRun& run, const zel::FoundFile& found) {
  const std::string full = found.path();
  // Files whose name begins with the digit string "100000101" are skipped.
  if (!acceptable(found, ".GUF") || found.name.rfind("100000101", 0) == 0) return;
  forFile(full, [&] {
    const MapDefinition d = parseMapDefinition(mapPackageTitle(full));
    auto at = [&](int n) -> const std::string& { return d[static_cast<std::size_t>(n)]; };
    // An optional field that is empty counts as 0, but non-empty text must still parse.
    auto optional = [&](int n) { return at(n).empty() ? 0.0 : strToFloatSystem(at(n)); };
    strToInt32(at(1));
    const double tlLon = strToFloatSystem(at(3)), tlLat = strToFloatSystem(at(4));
    const std::int32_t tlX = strToInt32(at(5)), tlY = strToInt32(at(6));
    const double brLon = strToFloatSystem(at(7)), brLat = strToFloatSystem(at(8));
    const std::int32_t brX = strToInt32(at(9)), brY = strToInt32(at(10));
    for (int n : {13, 14, 15, 16, 17, 18, 24, 25, 30, 31}) optional(n);
    // The map's box comes from fields 21, 22, 27 and 28, while fields 3 to 10 give the input
    // corners for the index.
    const double west = optional(21), north = optional(22), east = optional(27), south = optional(28);
    const std::string& image = at(19);

    std::string description;
    const std::optional<SheetRule> rule = sheetRuleOf(params.archiveType);
    // The description is cut from the file name: Gk1910 drops the first 41 characters and the last
    // 4, GeoGreif the first 10 and the last 4, and any other rule leaves it empty.
    if (rule == SheetRule::Gk1910) description = middle(found.name, 41, 4);
    if (rule == SheetRule::GeoGreif) description = middle(found.name, 10, 4);
    description = underscoresToBlanks(description);

    // The place starts at the description's 7th character, and the sheet is its first 5
    // characters.
    appendMap(tables, description, image, north, south, east, west, 0, fromChar(description, 7),
              firstChars(description, 5));
    const std::size_t r = run.appendIndexRecord();
    zel::MemTable& index = run.index();
    setText(index, r, "FileName_JPG", image);
    setText(index, r, "Description", description);
    setInt(index, r, "PTLXi", tlX);
    setInt(index, r, "PTLYi", tlY);
    setInt(index, r, "PBRXi", brX);
    setInt(index, r, "PBRYi", brY);
    setNumber(index, r, "PTLLati", tlLat);
    setNumber(index, r, "PTLLoni", tlLon);
    setNumber(index, r, "PBRLati", brLat);
    setNumber(index, r, "PBRLoni", brLon);
    // GUF gives no output pixels, so those fields are 0, and the output corners are the box.
    for (const char* f : {"PTLXo", "PTLYo", "PBRXo", "PBRYo"}) setInt(index, r, f, 0);
    setNumber(index, r, "PTLLato", north);
    setNumber(index, r, "PTLLono", west);
    setNumber(index, r, "PBRLato", south);
    setNumber(index, r, "PBRLono", east);
  });
}

void convertGufFolder(KmlTables& tables, const KmlMapParameters& params, const std::string& folder,
                      const std::string& listFile, const std::string& indexFile, zel::MemTable& index,
                      const zel::CsvFormat& indexFormat) {
  prepareIndex(index);
  // ConverterRun checks the index file's name, so a bad name throws before the map list is
  // emptied, but after the index has been emptied.
  ConverterRun run(index, indexFile);
  startMapList(tables);
  scan(folder, "*.GUF", [&](const zel::FoundFile& found) { gufFileFound(tables, params, run, found); });
  saveOutputs(tables, listFile, &index, indexFile, &indexFormat);
}

// ----- KML

namespace {

// Drops a namespace prefix, so "kml:north" matches "north".
std::string_view localName(const char* name) {
  std::string_view n(name);
  const std::size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// The first element of that name in document order.
pugi::xml_node firstElement(const pugi::xml_document& doc, std::string_view tag) {
  // Searches the whole document in document order, so the first matching element wins wherever it
  // is nested.
  return doc.find_node(
      [&](const pugi::xml_node& n) { return n.type() == pugi::node_element && localName(n.name()) == tag; });
}

}  // namespace

void kmlFileFound(KmlTables& tables, const zel::FoundFile& found) {
  const std::string full = found.path();
  if (!acceptable(found, ".KML")) return;
  forFile(full, [&] {
    const std::string data = readBounded(full, MaxKmlFileSize);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(data.data(), data.size());
    if (!parsed)
      throw ConvertError(message(QT_TRANSLATE_NOOP("MapConverters", "no valid KML: %1"), {parsed.description()}));
    // A missing href gives an empty image name and an empty description instead of an error.
    const pugi::xml_node hrefNode = firstElement(doc, "href");
    const std::string href = hrefNode ? std::string(trimmed(hrefNode.text().get())) : std::string();
    double values[5];
    const char* tags[5] = {"north", "south", "east", "west", "rotation"};
    // All five elements must be present and must parse as numbers written with '.'.
    for (int i = 0; i < 5; ++i) {
      const pugi::xml_node n = firstElement(doc, tags[i]);
      if (!n)
        throw ConvertError(message(QT_TRANSLATE_NOOP("MapConverters", "the element <%1> is missing."), {tags[i]}));
      values[i] = strToFloatPoint(n.text().get());
    }
    // For example, href "1234_Ort.jpg" gives description "1234 Ort", place "Ort" (from the 6th
    // character) and sheet "1234".
    const std::string description = underscoresToBlanks(middle(href, 0, 4));
    appendMap(tables, description, href, values[0], values[1], values[2], values[3], values[4],
              fromChar(description, 6), firstChars(description, 4));
  });
}

void convertKmlFolder(KmlTables& tables, const std::string& folder, const std::string& listFile,
                      const FileShown& shown) {
  startMapList(tables);
  scan(folder, "*.kml", [&](const zel::FoundFile& found) {
    if (shown) shown(found.name);
    kmlFileFound(tables, found);
  });
  saveOutputs(tables, listFile, nullptr, {}, nullptr);
}

// ----- I2G

const std::array<const char*, I2GChoiceCount> I2GItems = {"Karte des westlichen Russlands 1:100.000",
                                                          "Polen 1:25.000",
                                                          "Polen 1:300.000",
                                                          "Polen 1:500.000",
                                                          "Polen 1:100.000",
                                                          "Mitteleuropa 1:300.000"};
// Entries follow the same order as I2GItems, one meta file for each choice.
const std::array<const char*, I2GChoiceCount> I2GMetaFiles = {"KwR100k.txt",        "Polen25k.txt",
                                                              "Polen300k.txt",      "Polen500k_META.txt",
                                                              "Polen100k_META.txt", "Mitteleuropa300k_META.txt"};

// Adds the choice's position to KwR100k, so the choices must keep the order of the rules that
// follow KwR100k.
SheetRule i2GSheetRule(I2GChoice choice) {
  return static_cast<SheetRule>(static_cast<std::int32_t>(SheetRule::KwR100k) + static_cast<std::int32_t>(choice));
}

// Scales only the fractional part by 0.9965, e.g. 52.5 gives 52.49825. trunc goes toward zero, so
// -1.5 gives -1.49825.
double i2GBoxCorrection(double v) {
  const long double x = v;
  const long double whole = std::trunc(x);
  return static_cast<double>(whole + (x - whole) * 0.9965L);
}

namespace {

std::pair<std::string, std::string> pairOf(const std::vector<std::string>& lines, int lineNo) {
  const std::string& line = lines[static_cast<std::size_t>(lineNo - 1)];
  // Values start after the first 7 characters and are split at the first ';' from there, e.g.
  // "ABCDEFG12;34" gives "12" and "34". A line of 7 characters or fewer, or one with no ';',
  // fails.
  const std::size_t semicolon = line.size() > 7 ? line.find(';', 7) : std::string::npos;
  if (semicolon == std::string::npos)
    throw ConvertError(message(QT_TRANSLATE_NOOP("MapConverters", "Line %1 holds no pair of values: '%2'"),
                               {std::to_string(lineNo), line}));
  return {line.substr(7, semicolon - 7), line.substr(semicolon + 1)};
}

std::pair<std::int32_t, std::int32_t> intPair(const std::vector<std::string>& lines, int lineNo) {
  auto [a, b] = pairOf(lines, lineNo);
  return {strToInt32(a), strToInt32(b)};
}

std::pair<double, double> numberPair(const std::vector<std::string>& lines, int lineNo) {
  auto [a, b] = pairOf(lines, lineNo);
  return {strToFloatSystem(a), strToFloatSystem(b)};
}

// Lines 1 to 20 of a text (CR, LF or CR LF ended); missing lines are empty.
std::vector<std::string> firstLines(const std::string& data, std::size_t count) {
  std::vector<std::string> lines;
  zel::TextLines reader(data);
  // Missing lines are padded as empty, so a short file fails in pairOf with a ConvertError rather
  // than an out-of-range read.
  for (std::string_view line; lines.size() < count && reader.next(line);) lines.emplace_back(line);
  lines.resize(count);
  return lines;
}

std::optional<std::size_t> findMeta(const KmlTables& dm, const std::string& key) {
  const zel::MemTable& meta = dm.meta;
  // Without a Dateiname field, for instance when no meta file was loaded, every lookup finds
  // nothing.
  const int f = meta.fieldIndex("Dateiname");
  if (f < 0) return std::nullopt;
  return meta.locate(f, zel::Value{key});
}

}  // namespace

void i2GFileFound(KmlTables& tables, I2GChoice choice, ConverterRun& run, const zel::FoundFile& found,
                  const std::string& mapSiteBaseUrl) {
  const std::string full = found.path();
  if (!acceptable(found, ".I2G")) return;
  forFile(full, [&] {
    const std::vector<std::string> lines = firstLines(readBounded(full, MaxI2GFileSize), 20);
    const std::string& image = lines[0];
    const std::string& title = lines[1];
    const auto tl = intPair(lines, 3), br = intPair(lines, 6);
    const auto tlGeo = numberPair(lines, 7), brGeo = numberPair(lines, 10);
    const auto tlo = intPair(lines, 11), bro = intPair(lines, 14);
    const auto tloGeo = numberPair(lines, 15), broGeo = numberPair(lines, 18);

    // A malformed sheet number throws SheetNumberError, which forFile reports with the file's
    // path.
    const std::string s = extractSheetNumber(image, i2GSheetRule(choice));
    const std::string& m = mapSiteBaseUrl;
    std::string key1 = image, key2 = image;
    // For these two choices the meta key is a full address in which the image name's leading
    // "sheet_" part is removed, matched without regard to case. Me300k tries two period folders.
    // Every other choice looks the bare image name up.
    if (choice == I2GChoice::Polen500k)
      key1 = replaceAllIgnoreCase(m + "/m/wig500k/" + image, "wig500k/" + s + "_", "wig500k/");
    if (choice == I2GChoice::Me300k) {
      key1 = replaceAllIgnoreCase(m + "/m/German_maps/1870-1919/300K/" + image, "300K/" + s + "_", "300K/");
      key2 = replaceAllIgnoreCase(m + "/m/German_maps/1919-1945/300K/" + image, "300K/" + s + "_", "300K/");
    }
    std::optional<std::size_t> meta = findMeta(tables, key1);
    if (!meta) meta = findMeta(tables, key2);

    std::string description, place, sheet;
    // With meta data the description is "BlattNr Ort Jahr", trimmed, and a field the meta table
    // lacks counts as empty.
    if (meta) {
      const zel::MemTable& m = tables.meta;
      auto value = [&](const char* f) { return m.fieldIndex(f) < 0 ? std::string() : m.asString(*meta, m.field(f)); };
      const std::string sheetText = value("BlattNr"), placeText = value("Ort"), year = value("Jahr");
      description = std::string(trimmed(sheetText + " " + placeText + " " + year));
      place = std::string(trimmed(placeText + " " + year));
      sheet = std::string(trimmed(sheetText));
    } else {
      // Without meta data the place is the title after as many characters as the sheet number has,
      // plus one, e.g. sheet "123" with title "123 Ort" gives "Ort".
      sheet = s;
      description = title;
      place = std::string(trimmed(fromChar(title, charCount(s) + 1)));
    }
    // The box comes from the output corners (first value the latitude, second the longitude), each
    // narrowed by i2GBoxCorrection; the index keeps them uncorrected.
    appendMap(tables, description, image, i2GBoxCorrection(tloGeo.first), i2GBoxCorrection(broGeo.first),
              i2GBoxCorrection(broGeo.second), i2GBoxCorrection(tloGeo.second), 0, place, sheet);

    zel::MemTable& index = run.index();
    const std::size_t r = run.appendIndexRecord();
    setText(index, r, "FileName_JPG", image);
    setText(index, r, "Description", description);
    setInt(index, r, "PTLXi", tl.first);
    setInt(index, r, "PTLYi", tl.second);
    setInt(index, r, "PBRXi", br.first);
    setInt(index, r, "PBRYi", br.second);
    setNumber(index, r, "PTLLati", tlGeo.first);
    setNumber(index, r, "PTLLoni", tlGeo.second);
    setNumber(index, r, "PBRLati", brGeo.first);
    setNumber(index, r, "PBRLoni", brGeo.second);
    setInt(index, r, "PTLXo", tlo.first);
    setInt(index, r, "PTLYo", tlo.second);
    setInt(index, r, "PBRXo", bro.first);
    setInt(index, r, "PBRYo", bro.second);
    setNumber(index, r, "PTLLato", tloGeo.first);
    setNumber(index, r, "PTLLono", tloGeo.second);
    setNumber(index, r, "PBRLato", broGeo.first);
    setNumber(index, r, "PBRLono", broGeo.second);
  });
}

void convertI2GFolder(KmlTables& dm, I2GChoice choice, const std::string& folder, const std::string& listFile,
                      const std::string& indexFile, zel::MemTable& index, const zel::CsvFormat& indexFormat,
                      const std::string& metaFolder, const std::string& mapSiteBaseUrl, const FileShown& shown) {
  std::error_code ec;
  // A missing input folder is reported before the index or any table is emptied.
  if (!std::filesystem::is_directory(folder, ec))
    throw ConvertError(
        message(QT_TRANSLATE_NOOP("MapConverters", "The input folder \"%1\" does not exist."), {folder}));
  prepareIndex(index);
  ConverterRun run(index, indexFile);
  startMapList(dm);
  if (!dm.meta.active()) dm.meta.open();
  // The meta table is emptied on each run, so a missing meta file leaves every file to fall back
  // on its title.
  dm.meta.emptyTable();
  // The meta file name is appended directly, so metaFolder must end with a path separator.
  const std::string metaFile = metaFolder + I2GMetaFiles[static_cast<std::size_t>(choice)];
  if (zel::fileExists(metaFile)) zel::loadTableFromFile(dm.meta, metaFile, dm.csvMeta);
  scan(folder, "*.I2G", [&](const zel::FoundFile& found) {
    if (shown) shown(found.name);
    i2GFileFound(dm, choice, run, found, mapSiteBaseUrl);
  });
  saveOutputs(dm, listFile, &index, indexFile, &indexFormat);
}
