// Every GEDCOM fixture of the tests, the shapes that real files have, and files that other
// programs wrote, converted into each format.
#include "tests/app/gedcom/conversion/ConversionFixture.h"

namespace {

using namespace conversiontest;

std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "a destination line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return zel::toQString(a).compare(zel::toQString(b), Qt::CaseInsensitive) == 0;
}
std::string caseKey(const std::string& text) { return zel::fromQString(zel::toQString(text).toCaseFolded()); }

// A GEDCOM line as the test reads it, on its own: trimmed; the level; a cross-reference, if
// one follows; the tag; the value after the tag and one blank or tab.
struct TestLine {
  long long level = -1;
  std::string reference, tag, value;
};
TestLine readTestLine(std::string_view raw) {
  static const std::regex form(R"(^(\d{1,9})[ \t]+(@[^@]+@[ \t]+)?([^ \t]+)(?:[ \t]([\s\S]*))?$)");
  std::string text(zel::trimmed(raw));
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = std::string(zel::trimmed(text.substr(3)));
  std::smatch m;
  TestLine t;
  if (!std::regex_match(text, m, form)) return t;
  t.level = std::stoll(m[1]);
  t.reference = m[2].matched ? std::string(zel::trimmed(m[2].str())) : std::string();
  t.tag = m[3];
  t.value = m[4].matched ? m[4].str() : std::string();
  return t;
}

// What a source line is for the conversion, read by the test from the GEDCOM grammar.
struct SourceLine {
  std::string text;  // as in the file
  TestLine parts;
  bool trailer = false;                 // level 0, TRLR in any letter case
  bool marked = false;                  // the VERS line of the header's GEDC structure
  bool place = false;                   // level above 0, tag PLAC, a value
  std::string placeText;                // the value without the blanks at its end
  bool ordinance = false;               // place right below "1 BAPL", CONL, ENDL, SLGC, SLGS
  bool ownRecord = false;               // the place line of a "_PLAC_DEFN" record of the source
  bool insideOwnRecord = false;         // a line of such a record
  bool ownMap = false, ownTng = false;  // the place has a MAP or "_TNG" right below it
  std::size_t mapEnd = 0;               // the line after the structure of its own MAP
};

std::vector<SourceLine> readSource(const std::string& text) {
  std::vector<SourceLine> lines;
  for (std::string_view raw : splitGedcomLines(text)) {
    SourceLine s;
    s.text = raw;
    s.parts = readTestLine(raw);
    lines.push_back(std::move(s));
  }
  static const std::set<std::string> ordinances = {"BAPL", "CONL", "ENDL", "SLGC", "SLGS"};
  std::map<long long, std::string> path;  // tag of the last line of each level
  std::string record;                     // the record type of the current record
  bool inHead = false, inGedc = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SourceLine& s = lines[i];
    const TestLine& t = s.parts;
    if (t.level < 0) continue;
    path.erase(path.lower_bound(t.level), path.end());
    path[t.level] = t.tag;
    if (t.level == 0) {
      record = t.tag;
      inHead = t.tag == "HEAD";
      inGedc = false;
      s.trailer = caseKey(t.tag) == "trlr" && t.reference.empty();
    } else if (t.level == 1) {
      inGedc = inHead && t.tag == "GEDC";
    } else if (t.level == 2) {
      s.marked = inGedc && t.tag == "VERS";
    }
    s.insideOwnRecord = caseKey(record) == "_plac_defn";
    if (t.level == 0 || t.tag != "PLAC" || t.value.empty()) continue;
    s.place = true;
    s.placeText = std::string(placeTextOf(t.value));
    const auto parent = path.find(t.level - 1);
    // Ordinances stand at level 1, in individual and family records.
    s.ordinance = !s.insideOwnRecord && t.level == 2 && parent != path.end() && ordinances.count(parent->second) > 0;
    s.ownRecord = s.insideOwnRecord && t.level == 1;
    bool inMap = false;
    s.mapEnd = lines.size();
    for (std::size_t k = i + 1; k < lines.size(); ++k) {
      const TestLine below = readTestLine(lines[k].text);
      if (zel::trimmed(lines[k].text).empty()) continue;
      if (inMap && below.level <= t.level + 1) {
        s.mapEnd = k;
        inMap = false;
      }
      if (below.level <= t.level) break;
      if (below.level == t.level + 1) {
        if (below.tag == "MAP" && !s.ownMap) s.ownMap = inMap = true;
        s.ownTng = s.ownTng || below.tag == "_TNG";
      }
    }
  }
  return lines;
}

struct Row {
  std::string id, latitude, longitude;
};
using Rows = std::map<std::string, Row>;  // by place text

// Checks a destination against its source:
// - every source line is kept, in order and unchanged (the format marker aside); between
//   them stand only the lines the format adds under a place line, and the records;
// - every place of the table gets its coordinates (551: a MAP under the place line unless it
//   has one; EL: a pointer to a record with them; PLAC_DEFN, TNG: exactly one definition of
//   the place, the source's own or an added one, with them), except that EL and 551 add
//   nothing inside an LDS ordinance or a "_PLAC_DEFN" record of the source;
// - every pointer has its record, before the trailer that follows the pointer, if any;
// - no cross-reference is defined twice (unless the source itself does so).
void checkDestination(ConvertFormat format, const std::vector<SourceLine>& in, const std::vector<std::string>& out,
                      const Rows& rows) {
  const std::string name = convertFormatName(format);
  const bool prefix = format != ConvertFormat::El;
  auto found = [&](const SourceLine& s) -> const Row* {
    const auto r = rows.find(s.placeText);
    return s.place && r != rows.end() ? &r->second : nullptr;
  };
  std::size_t j = 0;
  std::vector<std::pair<std::size_t, std::size_t>> recordBlocks;  // [from, to) in out
  struct Meeting {
    std::string placeText, reference;
    std::size_t at;  // where in out
  };
  std::vector<Meeting> meetings;
  std::vector<std::size_t> trailers;  // where in out
  // TNG: the "_TNG" block that completes a place record of the source with a MAP of its
  // own stands behind that MAP's structure (before the source line of that index).
  std::map<std::size_t, long long> tngBefore;
  if (format == ConvertFormat::Tng)
    for (const SourceLine& s : in)
      if (s.ownRecord && s.ownMap && !s.ownTng && rows.count(s.placeText)) tngBefore[s.mapEnd] = s.parts.level;
  auto expectTng = [&](long long n) {
    const std::string n1 = std::to_string(n + 1), n2 = std::to_string(n + 2);
    ASSERT_LE(j + 4, out.size());
    EXPECT_EQ(out[j], n1 + " _TNG");
    EXPECT_EQ(out[j + 1].rfind(n2 + " ZOOM ", 0), 0u);
    EXPECT_EQ(out[j + 2].rfind(n2 + " PLACELEVEL ", 0), 0u);
    EXPECT_EQ(out[j + 3].rfind(n2 + " NOTES ", 0), 0u);
    j += 4;
  };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const SourceLine& s = in[i];
    SCOPED_TRACE("source line " + std::to_string(i) + ": " + s.text);
    if (tngBefore.count(i)) expectTng(tngBefore[i]);
    if (s.trailer) {
      const std::size_t from = j;
      while (j < out.size() && out[j] != s.text) ++j;
      if (j > from) recordBlocks.emplace_back(from, j);
      trailers.push_back(j);
    }
    ASSERT_LT(j, out.size()) << "missing";
    ASSERT_EQ(out[j], s.marked ? s.text + " ZV_" + name : s.text);
    ++j;
    const Row* row = found(s);
    if (!row) continue;
    const long long n = s.parts.level;
    const std::string n1 = std::to_string(n + 1), n2 = std::to_string(n + 2);
    auto expectMap = [&] {
      if (row->latitude.empty() || row->longitude.empty()) return;
      ASSERT_LE(j + 3, out.size());
      EXPECT_EQ(out[j], n1 + " MAP");
      EXPECT_EQ(out[j + 1], n2 + " LATI " + letteredLatitude(row->latitude, prefix));
      EXPECT_EQ(out[j + 2], n2 + " LONG " + letteredLongitude(row->longitude, prefix));
      j += 3;
    };
    const bool addsUnder = !s.ordinance && !s.insideOwnRecord;
    switch (format) {
      case ConvertFormat::Gedcom551:
        if (addsUnder && !s.ownMap) expectMap();
        break;
      case ConvertFormat::El:
        if (addsUnder) {
          const std::string pointer = n1 + " _LOC @";
          ASSERT_LT(j, out.size());
          ASSERT_EQ(out[j].rfind(pointer, 0), 0u) << out[j];
          ASSERT_EQ(out[j].back(), '@');
          meetings.push_back({s.placeText, out[j].substr(pointer.size() - 1), j});
          ++j;
        }
        break;
      default:
        if (s.ownRecord) {
          if (!s.ownMap) expectMap();
          if (format == ConvertFormat::Tng && !s.ownTng && !s.ownMap) expectTng(n);
        } else if (!s.insideOwnRecord) {
          meetings.push_back({s.placeText, std::string(), j - 1});
        }
        break;
    }
  }
  if (tngBefore.count(in.size())) expectTng(tngBefore[in.size()]);
  if (j < out.size()) recordBlocks.emplace_back(j, out.size());  // records at the end

  // The records, each at its place in out.
  struct Record {
    std::size_t at;
    std::string reference, name;  // EL: "@P..@", NAME; PLAC_DEFN, TNG: "", the place text
    std::string latitude, longitude;
  };
  std::vector<Record> records;
  for (const auto& [from, to] : recordBlocks) {
    for (std::size_t k = from; k < to;) {
      Record r{k, {}, {}, {}, {}};
      if (format == ConvertFormat::El) {
        ASSERT_TRUE(out[k].rfind("0 @", 0) == 0 && out[k].size() > 8 && out[k].substr(out[k].size() - 6) == "@ _LOC")
            << out[k];
        r.reference = out[k].substr(2, out[k].size() - 7);
        ASSERT_LT(k + 1, to);
        ASSERT_EQ(out[k + 1].rfind("1 NAME ", 0), 0u);
        r.name = out[k + 1].substr(7);
        k += 2;
        if (k < to && out[k].rfind("1 MAP ", 0) == 0) {
          const std::string map = out[k].substr(6);
          r.latitude = map.substr(0, map.find(' '));
          r.longitude = map.substr(map.find(' ') + 1);
          ASSERT_LT(k + 1, to);
          EXPECT_EQ(out[k + 1], "2 TYPE DEGREE");
          k += 2;
        }
      } else {
        ASSERT_EQ(out[k], "0 _PLAC_DEFN");
        ASSERT_LT(k + 1, to);
        ASSERT_EQ(out[k + 1].rfind("1 PLAC ", 0), 0u);
        r.name = out[k + 1].substr(7);
        k += 2;
        if (k < to && out[k] == "2 MAP") {
          ASSERT_LT(k + 2, to);
          ASSERT_EQ(out[k + 1].rfind("3 LATI ", 0), 0u);
          ASSERT_EQ(out[k + 2].rfind("3 LONG ", 0), 0u);
          r.latitude = out[k + 1].substr(7);
          r.longitude = out[k + 2].substr(7);
          k += 3;
        }
        if (format == ConvertFormat::Tng) {
          ASSERT_LT(k + 3, to);
          EXPECT_EQ(out[k], "2 _TNG");
          k += 4;
        }
      }
      records.push_back(r);
    }
  }
  // The record a meeting needs stands before the next trailer after it.
  auto beforeNextTrailer = [&](std::size_t meeting, std::size_t record) {
    for (std::size_t t : trailers)
      if (t > meeting) return record < t;
    return true;
  };
  auto rowOf = [&](const std::string& text) -> const Row& {
    static const Row none;
    const auto r = rows.find(text);
    return r == rows.end() ? none : r->second;
  };

  if (format == ConvertFormat::El) {
    std::map<std::string, const Record*> byReference;
    for (const Record& r : records) byReference[r.reference] = &r;
    for (const Meeting& m : meetings) {
      SCOPED_TRACE(m.placeText);
      const auto r = byReference.find(m.reference);
      ASSERT_NE(r, byReference.end()) << "no record " << m.reference;
      EXPECT_TRUE(sameIgnoringCase(r->second->name, m.placeText));
      EXPECT_TRUE(beforeNextTrailer(m.at, r->second->at));
      const Row& row = rowOf(r->second->name);
      if (!row.latitude.empty() && !row.longitude.empty()) {
        EXPECT_EQ(r->second->latitude, letteredLatitude(row.latitude, false));
        EXPECT_EQ(r->second->longitude, letteredLongitude(row.longitude, false));
      }
    }
    // One record per place, letter case aside.
    std::set<std::string> places;
    for (const Meeting& m : meetings) places.insert(caseKey(m.placeText));
    EXPECT_EQ(records.size(), places.size());
  } else if (format != ConvertFormat::Gedcom551) {
    // One definition per place: the source's own, or one added.
    std::map<std::string, int> own;
    for (const SourceLine& s : in)
      if (s.ownRecord) ++own[caseKey(s.placeText)];
    std::map<std::string, std::vector<const Record*>> added;
    for (const Record& r : records) added[caseKey(r.name)].push_back(&r);
    std::set<std::string> met;
    for (const Meeting& m : meetings) {
      SCOPED_TRACE(m.placeText);
      const std::string key = caseKey(m.placeText);
      met.insert(key);
      if (own.count(key)) {
        EXPECT_EQ(added.count(key), 0u) << "a second definition";
        continue;
      }
      ASSERT_EQ(added[key].size(), 1u);
      const Record& r = *added[key].front();
      EXPECT_TRUE(beforeNextTrailer(m.at, r.at));
      const Row& row = rowOf(r.name);
      if (!row.latitude.empty() && !row.longitude.empty()) {
        EXPECT_EQ(r.latitude, letteredLatitude(row.latitude, true));
        EXPECT_EQ(r.longitude, letteredLongitude(row.longitude, true));
      }
    }
    for (const auto& [key, list] : added) EXPECT_TRUE(met.count(key)) << "a record of no place met: " << key;
  }

  // No cross-reference defined twice, letter case aside.
  auto definitions = [](const std::vector<std::string>& lines) {
    std::map<std::string, int> count;
    for (const std::string& line : lines) {
      const TestLine t = readTestLine(line);
      if (t.level == 0 && !t.reference.empty()) ++count[caseKey(t.reference)];
    }
    return count;
  };
  std::vector<std::string> source;
  for (const SourceLine& s : in) source.push_back(s.text);
  const auto before = definitions(source);
  for (const auto& [reference, count] : definitions(out)) {
    const auto b = before.find(reference);
    EXPECT_LE(count, b == before.end() ? 1 : std::max(1, b->second)) << reference << " defined twice";
  }
  // Every pointer of the EL format leads to a record.
  const auto defined = definitions(out);
  for (const std::string& line : out) {
    const TestLine t = readTestLine(line);
    if (t.tag == "_LOC" && t.level > 0) {
      EXPECT_TRUE(defined.count(caseKey(t.value))) << line;
    }
  }
}

// How a source is converted in the tests below: loaded into an own table whose IDs begin at
// 200 (so that they meet the cross-references a source may define itself), every place
// without coordinates given some, then converted into each format and checked.
struct ConvertedSource {
  bool refused = false;
  QString message;                                   // the load's message when refused
  std::map<ConvertFormat, std::string> destination;  // by format
};

class ShapesConversion : public Conversion {
 protected:
  ConvertedSource convertEveryFormat(const std::string& file) {
    ConvertedSource result;
    const std::string tableFile = dataFolder + "T_GEDCOM_Places.txt";
    const std::string source = dir + "source.ged", destination = dir + "new folder/destination.ged";
    zel::forceDirectories(dir + "new folder");
    fs::copy_file(file, source, fs::copy_options::overwrite_existing);
    // A new table each time: an emptied one would go on counting its IDs.
    auto tables = std::make_unique<PlaceTables>();
    zel::MemTable& table = tables->gedcomPlaces;
    if (!table.active()) table.open();
    ConvertSources s = sources();
    s.ownTable = &table;
    const std::size_t first = table.appendRecord();
    table.set(first, table.field("ID"), zel::Value{std::int64_t{199}});
    table.set(first, table.field("GEDCOM_PLAC"), zel::Value{std::string("(the IDs of the places begin at 200)")});
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    PlacePersonList pairs;
    ui->messages.clear();
    if (loadGedcomPlaces(source, LoadTarget{table, dm.csvTGedcomPlaces, tableFile, pairs}) != LoadResult::Loaded) {
      // What the load refuses, every conversion refuses, with one message of the same reason
      // that says nothing was converted and written.
      result.refused = true;
      EXPECT_EQ(ui->messages.size(), 1u);
      if (!ui->messages.empty()) result.message = ui->messages[0].text;
      for (ConvertFormat format :
           {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
        for (PlaceSource placeSource : {PlaceSource::OwnTable, PlaceSource::TngPlaces, PlaceSource::None}) {
          SCOPED_TRACE(convertFormatName(format) + " from place source " +
                       std::to_string(static_cast<int>(placeSource)));
          ui->messages.clear();
          memo.clear();
          memo.appendLines(QStringLiteral("earlier log"));
          const auto before = folderContents(dir);
          ConvertParameters p = params(format, placeSource);
          p.sourceFile = source;
          p.destinationFile = destination;
          EXPECT_EQ(convertGedcom(p, s), ConvertResult::SourceNotGedcom);
          EXPECT_EQ(folderContents(dir), before);
          EXPECT_EQ(memo.toPlainText(), "earlier log");
          EXPECT_EQ(ui->messages.size(), 1u);
          if (!ui->messages.empty()) {
            EXPECT_EQ(ui->messages[0].type, zel::MsgType::Error);
            QString converted = result.message;
            converted.replace("cannot be loaded", "cannot be converted")
                .replace("Nothing was loaded.", "Nothing was written.");
            EXPECT_EQ(ui->messages[0].text, converted);
          }
        }
      }
      return result;
    }
    Rows rows;
    const int fId = table.field("ID"), fPlace = table.field("GEDCOM_PLAC"), fLat = table.field("latitude"),
              fLng = table.field("longitude");
    for (std::size_t r = 0; r < table.recordCount(); ++r) {
      if (table.asString(r, fLat).empty())
        table.set(r, fLat, zel::Value{r % 2 ? "-1." + std::to_string(r) : "4." + std::to_string(r)});
      if (table.asString(r, fLng).empty())
        table.set(r, fLng, zel::Value{r % 2 ? "2." + std::to_string(r) : "-3." + std::to_string(r)});
      rows[table.asString(r, fPlace)] = {table.asString(r, fId), table.asString(r, fLat), table.asString(r, fLng)};
    }
    zel::saveTableToFile(table, tableFile, dm.csvTGedcomPlaces);
    const std::vector<SourceLine> in = readSource(zel::readFile(source));
    for (ConvertFormat format :
         {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
      SCOPED_TRACE(convertFormatName(format));
      ui->messages.clear();
      ConvertParameters p = params(format, PlaceSource::OwnTable);
      p.sourceFile = source;
      p.destinationFile = destination;
      EXPECT_EQ(convertGedcom(p, s), ConvertResult::Done);
      EXPECT_EQ(ui->messages.size(), 1u);
      const std::string text = zel::readFile(destination);
      fs::remove(destination);
      checkDestination(format, in, outputLines(text), rows);
      result.destination[format] = text;
    }
    return result;
  }
};

// Every GEDCOM fixture of the tests, converted into each format and checked as above; what
// the load refuses, every conversion refuses.
TEST_F(ShapesConversion, EveryFixtureKeepsItsLinesAndItsPlacesGetTheirCoordinates) {
  std::vector<std::string> fixtures;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZELVORA_TEST_DATA).parent_path()))
    if (e.path().extension() == ".ged" && e.path().parent_path().filename() == "data")
      fixtures.push_back(e.path().string());
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_GE(fixtures.size(), 20u);
  for (const std::string& fixture : fixtures) {
    SCOPED_TRACE(fixture);
    convertEveryFormat(fixture);
  }
}

// One small fixture for each shape that real files have and that the conversion once got
// wrong, with what each format must show beyond the checks above.
TEST_F(ShapesConversion, EachRealWorldShapeInAllFormats) {
  struct Expect {
    ConvertFormat format;
    std::string text;
    int times;  // how often the text stands in the destination
  };
  struct Shape {
    const char* fixture;
    const char* shape;
    const char* refusedBecause;  // null: converted
    std::vector<Expect> expect;
  };
  const std::string own = "0 _PLAC_DEFN\r\n1 PLAC ";
  const std::vector<Shape> shapes = {
      {"utf16le_bom.ged", "UTF-16, little endian, with byte order mark", "it is UTF-16 text", {}},
      {"utf16be.ged", "UTF-16, big endian, without byte order mark", "it is UTF-16 text", {}},
      {"trailer_blank.ged",
       "a trailer with a blank after it",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 TRLR \r\n", 1},
        {ConvertFormat::El, "3 _LOC @P200@\r\n", 2},
        {ConvertFormat::PlacDefn, "0 TRLR \r\n", 1},
        {ConvertFormat::PlacDefn, own + "Cardiff, Glamorgan, Wales\r\n", 1},
        {ConvertFormat::Tng, "3 NOTES \r\n0 TRLR \r\n", 1}}},
      {"trailer_lower.ged",
       "the trailer in small letters, LF line ends",
       nullptr,
       {{ConvertFormat::El, "2 TYPE DEGREE\r\n0 trlr\r\n", 1}, {ConvertFormat::PlacDefn, "0 trlr\r\n", 1}}},
      {"no_trailer.ged",
       "no trailer, no last line end",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _LOC\r\n1 NAME Utrecht\r\n", 1},
        {ConvertFormat::PlacDefn, "2 PLAC Utrecht\r\n" + own + "Utrecht\r\n", 1},
        {ConvertFormat::Tng, own + "Leiden\r\n", 1}}},
      {"own_references.ged",
       "cross-references of its own: @P200@ after the places, @p201@ before, @P200_1@",
       nullptr,
       {{ConvertFormat::El, "0 @P200@ _PLAC Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Uppsala\r\n3 _LOC @P200_2@\r\n", 2},
        {ConvertFormat::El, "0 @P200_2@ _LOC\r\n1 NAME Uppsala\r\n", 1},
        {ConvertFormat::El, "2 PLAC Stockholm\r\n3 _LOC @P201_1@\r\n", 1},
        {ConvertFormat::El, "0 @P202@ _LOC\r\n1 NAME Göteborg\r\n", 1},
        {ConvertFormat::El, "@P200@", 1}}},
      {"lds.ged",
       "LDS ordinances with places",
       nullptr,
       {{ConvertFormat::Gedcom551, "1 BAPL\r\n2 DATE 5 JUN 1852\r\n2 PLAC Aalborg, Denmark\r\n1 CONL\r\n", 1},
        {ConvertFormat::Gedcom551,
         "2 TEMP LOGAN\r\n2 PLAC Logan, Utah\r\n1 DEAT\r\n2 PLAC Salt Lake City, Utah\r\n3 MAP\r\n", 1},
        {ConvertFormat::Gedcom551, "2 PLAC Endowment House, Salt Lake City, Utah\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 4},
        {ConvertFormat::El, "_LOC @", 4},
        {ConvertFormat::El, "NAME Logan, Utah", 0},
        {ConvertFormat::PlacDefn, own + "Logan, Utah\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, own + "Endowment House, Salt Lake City, Utah\r\n2 MAP\r\n", 1}}},
      {"note_quote.ged",
       "notes that quote a place line",
       nullptr,
       {{ConvertFormat::Gedcom551,
         "2 CONT 2 PLAC Haworth, Yorks.\r\n2 CONC  and the census as 2 PLAC Haworth, Yorks.\r\n0 @N1@", 1},
        {ConvertFormat::Gedcom551, "1 CONT 2 PLAC Haworth, Yorks.\r\n0 TRLR\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 1},
        {ConvertFormat::Tng, own + "Haworth, Yorks.\r\n", 1}}},
      {"own_plac_defn.ged",
       "\"_PLAC_DEFN\" records of its own",
       nullptr,
       {{ConvertFormat::PlacDefn, "1 PLAC Haworth, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC Keighley, Yorkshire, England\r\n2 MAP\r\n3 LATI N53.8674\r\n", 1},
        {ConvertFormat::PlacDefn, "1 PLAC BRADFORD, YORKSHIRE, ENGLAND\r\n2 MAP\r\n", 1},
        {ConvertFormat::PlacDefn, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "0 _PLAC_DEFN\r\n", 5},
        {ConvertFormat::Tng, "2 _TNG\r\n", 5},
        {ConvertFormat::Tng, "1 PLAC Leeds, Yorkshire, England\r\n2 MAP\r\n", 1},
        {ConvertFormat::Tng, "3 ZOOM 9\r\n3 PLACELEVEL 3\r\n3 NOTES City\r\n", 1},
        {ConvertFormat::Gedcom551, "3 MAP\r\n", 5},
        {ConvertFormat::Gedcom551, "2 MAP\r\n", 1},
        {ConvertFormat::El, "_LOC @", 5}}},
  };
  std::set<std::string> covered;
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::string(shape.fixture) + ": " + shape.shape);
    covered.insert(shape.fixture);
    const ConvertedSource converted = convertEveryFormat(Data + shape.fixture);
    ASSERT_EQ(converted.refused, shape.refusedBecause != nullptr);
    if (converted.refused) {
      EXPECT_TRUE(converted.message.contains(shape.refusedBecause)) << zel::fromQString(converted.message);
      continue;
    }
    for (const Expect& e : shape.expect) {
      const std::string& out = converted.destination.at(e.format);
      EXPECT_EQ(count(out, e.text), e.times) << convertFormatName(e.format) << ": " << e.text << "\n" << out;
    }
  }
  EXPECT_EQ(covered.size(), shapes.size());
}

// Files that other programs wrote, as Debian installs them: the GEDCOM Perl module's example
// (package libgedcom-perl, installed by scripts/install-deps.sh) and Gramps' example (package
// gramps, not installed by the script: it brings a whole desktop program). A file that is not
// installed is skipped with a message.
TEST_F(ShapesConversion, RealFilesOfOtherProgramsInAllFormats) {
  struct RealFile {
    const char* path;
    const char* package;
    std::size_t places;  // place lines at least
  };
  const RealFile files[] = {
      {"/usr/share/doc/libgedcom-perl/examples/royal.ged", "libgedcom-perl", 90},
      {"/usr/share/doc/gramps/example/gedcom/sample.ged", "gramps", 70},
  };
  std::vector<std::string> skipped;
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.path);
    if (!fs::exists(file.path)) {
      // Said without the marker of a skipped test: the other file is still converted.
      skipped.push_back(std::string(file.path) + " (Debian package " + file.package + ") is not installed");
      std::cout << "not converted: " << skipped.back() << "\n";
      continue;
    }
    std::size_t places = 0;
    for (const SourceLine& s : readSource(zel::readFile(file.path))) places += s.place;
    EXPECT_GE(places, file.places);
    const ConvertedSource converted = convertEveryFormat(file.path);
    EXPECT_FALSE(converted.refused);
  }
  if (skipped.size() == std::size(files)) GTEST_SKIP() << "no file of another program is installed";
}

}  // namespace
