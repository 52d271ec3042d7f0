#include "app/core/gedcom/GedcomConverter.h"

#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/gedcom/GedcomText.h"
#include "app/core/tng/TngPlacesFile.h"

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/UiService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_ConvertU", text); }

constexpr std::string_view Crlf = "\r\n";

// Reads the source in large blocks through one buffer, converts it and writes the
// destination through one output buffer. A source that needs a second pass is read and
// written again from the start.
void convertFile(GedcomConverter& converter, const std::string& sourceFile, const std::string& destination) {
  constexpr std::size_t block = 4u << 20;
  zel::InputFile source(sourceFile);

  // An earlier file of that name stays as it was until the run has succeeded.
  zel::AtomicFileWriter out;
  // Unchanged bytes go from the read buffer straight to the destination; only the lines the
  // conversion makes are gathered in the converter's output.
  converter.setDirectOutput(true);
  std::vector<std::string_view> pieces;
  std::unique_ptr<char[]> buffer(new char[block]);
  std::size_t capacity = block;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      converter.begin();
    } else {
      source.rewind();
      converter.beginSecondPass();
    }
    out.open(destination);  // a second pass starts the file anew
    converter.output().reserve(block / 2);
    std::size_t used = 0;
    bool end = false;
    while (!end) {
      if (used == capacity) {  // one line longer than the buffer
        std::unique_ptr<char[]> bigger(new char[capacity * 2]);
        std::memcpy(bigger.get(), buffer.get(), used);
        buffer = std::move(bigger);
        capacity *= 2;
      }
      const std::size_t n = source.read(buffer.get() + used, capacity - used);
      end = n == 0;
      used += n;
      std::size_t done = converter.process(std::string_view(buffer.get(), used), end);
      const std::string& made = converter.output();
      pieces.clear();
      for (const GedcomConverter::Piece& piece : converter.pieces())
        pieces.emplace_back(piece.source ? piece.source : made.data() + piece.offset, piece.size);
      out.writePieces(pieces.data(), pieces.size());
      converter.clearPieces();
      std::memmove(buffer.get(), buffer.get() + done, used - done);
      used -= done;
    }
    if (!converter.repeatNeeded()) break;
  }
  out.commit();
}

// Whether the text is plain ASCII (then also valid UTF-8).
bool isAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (w & 0x8080808080808080ull) return false;
  }
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

}  // namespace

std::string convertFormatName(ConvertFormat format) {
  const auto index = static_cast<std::size_t>(format);
  return index < std::size(FormatNames) ? FormatNames[index] : std::string();
}

namespace {
// Whether a text is a number in plain decimal: a minus sign or none, digits, and a point with
// digits after it or none.
bool isPlainDecimal(std::string_view text) {
  std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return false;
  if (i == text.size()) return true;
  if (text[i] != '.' || ++i == text.size()) return false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i == text.size();
}

// The one lettering of every format. A coordinate in plain decimal keeps its digits as they
// stand; another form of a number (a plus sign, blanks around it, an exponent) is written in
// plain decimal first, so that no letter stands beside a sign or a blank. A text that is no
// coordinate gives none.
std::string lettered(std::string_view value, bool prefix, char positive, char negative, zel::CoordinateAxis axis) {
  if (value.empty()) return {};
  const std::optional<double> number = zel::parseCoordinate(value, axis);
  if (!number) return {};
  std::string plain;
  if (!isPlainDecimal(value)) {
    char digits[400];  // the longest fixed form of a double within the coordinates' range
    const auto written = std::to_chars(digits, digits + sizeof digits, *number, std::chars_format::fixed);
    plain.assign(digits, written.ptr);
    value = plain;
  }
  std::string r;
  r.reserve(value.size() + 1);
  // Zero lies on the positive side whatever its sign: -0.0 is N0.0, not S0.0.
  const char letter = *number < 0 ? negative : positive;
  if (value.front() == '-') value.remove_prefix(1);
  if (prefix) r += letter;
  r += value;
  if (!prefix) r += letter;
  return r;
}
}  // namespace

std::string letteredLatitude(std::string_view value, bool prefix) {
  return lettered(value, prefix, 'N', 'S', zel::CoordinateAxis::Latitude);
}
std::string letteredLongitude(std::string_view value, bool prefix) {
  return lettered(value, prefix, 'E', 'W', zel::CoordinateAxis::Longitude);
}

void placeCaseKey(std::string_view placeText, std::string& key) {
  key.clear();
  key.reserve(placeText.size());
  const std::size_t n = placeText.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(placeText[i]);
    if (c < 0x80) {
      key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if (c == 0xC3 && i + 1 < n && static_cast<unsigned char>(placeText[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(placeText[i + 1]) <= 0xBF) {
      // UTF-8 letters U+00C0 to U+00FF: the capitals U+00C0 to U+00DE (not U+00D7) have
      // their small letter 0x20 above.
      unsigned char d = static_cast<unsigned char>(placeText[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) d = static_cast<unsigned char>(d + 0x20);
      key += static_cast<char>(c);
      key += static_cast<char>(d);
      ++i;
    } else {
      // Other letters, and texts that are not UTF-8 (read as Windows-1252).
      key = zel::toQString(placeText).toCaseFolded().toUtf8().toStdString();
      return;
    }
  }
}

namespace {
// Whether a coordinate of a table can be written: empty, or a number within its range.
bool isWritableCoordinate(const std::string& text, zel::CoordinateAxis axis) {
  return text.empty() || zel::parseCoordinate(text, axis).has_value();
}

PlaceFinder tableFinder(const zel::MemTable& table, const char* placeField, const char* idField, const char* latField,
                        const char* lngField, const char* zoomField, const char* levelField, const char* notesField) {
  int fPlace = table.field(placeField), fId = table.field(idField), fLat = table.field(latField),
      fLng = table.field(lngField);
  int fZoom = zoomField ? table.field(zoomField) : -1;
  int fLevel = levelField ? table.field(levelField) : -1;
  int fNotes = notesField ? table.field(notesField) : -1;
  return [&table, fPlace, fId, fLat, fLng, fZoom, fLevel, fNotes](const std::string& text, ConvertPlace& row) {
    auto r = table.locate(fPlace, zel::Value(text));
    if (!r) return false;
    row.id = table.asString(*r, fId);
    row.name = table.asString(*r, fPlace);
    row.latitude = table.asString(*r, fLat);
    row.longitude = table.asString(*r, fLng);
    // A value that is no coordinate, and a latitude without a longitude or the other way round,
    // reach no destination: the place goes without coordinates.
    row.fault = CoordinateFault::None;
    row.refusedCoordinate.clear();
    if (!isWritableCoordinate(row.latitude, zel::CoordinateAxis::Latitude)) {
      row.fault = CoordinateFault::NoCoordinate;
      row.refusedCoordinate = row.latitude;
    } else if (!isWritableCoordinate(row.longitude, zel::CoordinateAxis::Longitude)) {
      row.fault = CoordinateFault::NoCoordinate;
      row.refusedCoordinate = row.longitude;
    } else if (row.longitude.empty() != row.latitude.empty()) {
      row.fault = row.longitude.empty() ? CoordinateFault::NoLongitude : CoordinateFault::NoLatitude;
      row.refusedCoordinate = row.longitude.empty() ? row.latitude : row.longitude;
    }
    if (row.fault != CoordinateFault::None) {
      row.latitude.clear();
      row.longitude.clear();
    }
    row.zoom = fZoom >= 0 ? table.asString(*r, fZoom) : std::string();
    row.placelevel = fLevel >= 0 ? table.asString(*r, fLevel) : std::string();
    row.notes = fNotes >= 0 ? table.asString(*r, fNotes) : std::string();
    return true;
  };
}
}  // namespace

PlaceFinder ownTableFinder(const zel::MemTable& table) {
  return tableFinder(table, "GEDCOM_PLAC", "ID", "latitude", "longitude", nullptr, nullptr, nullptr);
}

PlaceFinder tngTableFinder(const zel::MemTable& table) {
  return tableFinder(table, "Ort", "ID", "LAT", "LNG", "Zoom", "Ortsebene", "Notiz");
}

// ---------------------------------------------------------------------------------------

GedcomConverter::GedcomConverter(ConvertFormat format, PlaceFinder finder, ConvertLog log)
    : format_(format), formatName_(convertFormatName(format)), finder_(std::move(finder)), log_(std::move(log)) {}

void GedcomConverter::appendLine(std::string& to, std::string_view line) {
  to += line;
  to += Crlf;
}

void GedcomConverter::appendLevelLine(std::string& to, long long level, std::string_view rest, std::string_view value) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, level);
  to.append(digits, r.ptr);
  to += rest;
  to += value;
  to += Crlf;
}

void GedcomConverter::reset() {
  outputLines_.clear();
  recordLines_.clear();
  records_.clear();
  droppedRecords_ = 0;
  seenKeys_.clear();
  seenPlaces_.clear();
  placeTextKeys_.clear();
  placeTexts_.clear();
  chosenReferences_.clear();
  pieces_.clear();
  generatedFrom_ = 0;
  marker_ = " ZV_" + formatName_;
  lineState_ = LineState{};
  pendingTng_.row = nullptr;
  repeatNeeded_ = false;
  ownMapRows_.clear();
}

void GedcomConverter::begin() {
  reset();
  sourceReferences_.clear();
  sourcePlaces_.clear();
  lateKeys_.clear();
  lateRows_.clear();
  refusedCoordinates_.clear();
  secondPass_ = false;
}

void GedcomConverter::beginSecondPass() {
  reset();
  secondPass_ = true;
}

void GedcomConverter::convert(std::string_view source) {
  begin();
  outputLines_.reserve(source.size() + source.size() / 4 + 4096);
  process(source, true);
  if (repeatNeeded()) {
    beginSecondPass();
    process(source, true);
  }
}

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Whether the four bytes at p are the tag of an LDS ordinance: BAPL, CONL, ENDL, SLGC, SLGS.
bool isOrdinanceTag(const char* p) {
  constexpr auto word = [](const char(&t)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(t[3])) << 24;
  };
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  if constexpr (std::endian::native != std::endian::little) w = __builtin_bswap32(w);
  // Bitwise on purpose: no branch per word.
  return (unsigned{w == word("BAPL")} | unsigned{w == word("CONL")} | unsigned{w == word("ENDL")} |
          unsigned{w == word("SLGC")} | unsigned{w == word("SLGS")}) != 0;
}

// Whether the second word of a trimmed line is the tag PLAC (a place line without a level).
bool secondWordIsPlace(std::string_view line) {
  std::size_t p = 0;
  while (p < line.size() && !isBlankOrTab(line[p])) ++p;
  while (p < line.size() && isBlankOrTab(line[p])) ++p;
  const std::string_view rest = line.substr(p);
  return rest.substr(0, 4) == "PLAC" && (rest.size() == 4 || isBlankOrTab(rest[4]));
}

// The first word of a text (up to a blank or tab).
std::string_view firstWord(std::string_view text) {
  std::size_t e = 0;
  while (e < text.size() && !isBlankOrTab(text[e])) ++e;
  return text.substr(0, e);
}

// Where no pending "_TNG" block goes.
constexpr std::size_t Nowhere = ~std::size_t{0};

}  // namespace

[[gnu::always_inline]] inline void GedcomConverter::flush(Block& b, std::size_t upTo) {
  if (direct_) {
    if (upTo > b.span) {
      closeGenerated();
      if (!pieces_.empty() && pieces_.back().source && pieces_.back().source + pieces_.back().size == b.begin + b.span)
        pieces_.back().size += upTo - b.span;
      else
        pieces_.push_back({b.begin + b.span, 0, upTo - b.span});
    }
  } else {
    outputLines_.append(b.begin + b.span, upTo - b.span);
  }
  b.span = upTo;
}

// Next "PLAC" between blanks or tabs at or after the line at `from`, found once per
// occurrence: the "P" with memchr, the rest compared. Returns where the blank before it
// stands. Only such a line can be a place line; its tag decides.
[[gnu::always_inline]] inline std::size_t GedcomConverter::searchPlace(const Block& b, std::size_t from) {
  std::size_t at = from + 1;
  while (at + 4 < b.size) {
    const char* p = static_cast<const char*>(std::memchr(b.begin + at, 'P', b.size - 4 - at));
    if (!p) break;
    const std::size_t hit = static_cast<std::size_t>(p - b.begin);
    if (p[1] == 'L' && p[2] == 'A' && p[3] == 'C' && isBlankOrTab(p[4]) && isBlankOrTab(p[-1])) return hit - 1;
    at = hit + 1;
  }
  return b.size;
}

// The end of the line at `from` (its CR or LF) and the start of the next one; false when the
// data may not hold the whole line end yet.
[[gnu::always_inline]] inline bool GedcomConverter::lineAt(const Block& b, std::size_t from, std::size_t& lineEnd,
                                                           std::size_t& next, bool& crlf) {
  zel::LineBreak found;
  if (!zel::findLineBreak(b.begin + from, b.begin + b.size, b.last, found)) return false;
  lineEnd = static_cast<std::size_t>(found.end - b.begin);
  next = static_cast<std::size_t>(found.next - b.begin);
  crlf = next - lineEnd == 2;
  return true;
}

void GedcomConverter::insertPendingTng(Block& b, std::size_t pos) {
  flush(b, pos);
  addTngBlock(outputLines_, pendingTng_.level, *pendingTng_.row);
  pendingTng_.row = nullptr;
  b.tngAt = Nowhere;
}

std::size_t GedcomConverter::process(std::string_view data, bool last) {
  // Lines that end with CR LF and need no change are copied in runs (Block::span).
  Block b;
  b.begin = data.data();
  b.size = data.size();
  b.last = last;
  // Ordinances matter where something is added under the place line itself.
  b.ordinances = finder_ && (format_ == ConvertFormat::El || format_ == ConvertFormat::Gedcom551);
  b.records = format_ == ConvertFormat::El || format_ == ConvertFormat::PlacDefn || format_ == ConvertFormat::Tng;
  b.nextPlace = searchPlace(b, 0);
  // A line that waits for the next block is read again then: reading a place line twice
  // changes the pass's state as reading it once does.
  // A "_TNG" block that completes a place record of the source goes behind its own MAP,
  // before the line at tngAt.
  b.tngAt = pendingTng_.row ? pendingTng_.at : Nowhere;
  std::size_t pos = 0;
  Line line;
  while (pos < b.size) {
    if (pos == b.tngAt) insertPendingTng(b, pos);
    if (!classifyLine(b, pos, line)) break;  // the line waits for the next block
    writeLine(b, pos, line);
    ++lineState_.row;
    pos = line.next;
  }
  if (pos == b.tngAt) insertPendingTng(b, pos);
  if (pendingTng_.row) pendingTng_.at = b.tngAt - pos;  // where it stands in the data of the next call
  flush(b, pos);
  if (last && pos == b.size) {
    // A source that ends in its header, or before it, or has none.
    if (!lineState_.markerDone) {
      appendHeaderLines(missingHeaderLines(lineState_, 0, {}));
      lineState_.markerDone = true;
    }
    // Records of places after the last trailer, or of a file without one: at the end.
    if (b.records) emitRecords();
  }
  if (direct_) closeGenerated();
  return pos;
}

[[gnu::always_inline]] inline bool GedcomConverter::classifyLine(Block& b, std::size_t pos, Line& line) {
  const char* const begin = b.begin;
  const std::size_t size = b.size;
  LineState& st = lineState_;
  if (!lineAt(b, pos, line.end, line.next, line.crlf)) return false;
  const std::size_t lineEnd = line.end;
  line.text = std::string_view(begin + pos, lineEnd - pos);
  // The line as the load reads it: without a UTF-8 byte order mark before the first line.
  std::size_t k = pos;
  if (st.row == 0 && line.text.substr(0, 3) == "\xEF\xBB\xBF") k += 3;
  while (k < lineEnd && static_cast<unsigned char>(begin[k]) <= ' ') ++k;
  const char first = k < lineEnd ? begin[k] : '\0';
  // The line trimmed, as the load reads it.
  auto trimmedLine = [&] {
    std::size_t e = lineEnd;
    while (e > k && static_cast<unsigned char>(begin[e - 1]) <= ' ') --e;
    return std::string_view(begin + k, e - k);
  };

  line.isMarked = false;
  line.isTrailer = false;
  line.sourceReference = {};
  line.headerLines = 0;
  // The state as it was before the line, for a line that waits for the next block.
  LineState before;
  bool changed = false;
  // Records and the header's structures begin at level 0; the format marker goes on the
  // VERS line of the GEDC structure in the header record. A header without that line gets it
  // (with its GEDC structure when it has none), a source without a header gets one: the
  // completion knows a converted file by its marker alone.
  if (st.inHead || first == '0' || !st.begun) {
    before = st;
    changed = true;
    const GedcomLineParts parts = splitGedcomLine(trimmedLine());
    if (parts.level >= 0 && !st.markerDone) {
      line.headerLines = missingHeaderLines(st, parts.level, parts.tag);
      // A header put before the first line goes behind its byte order mark.
      const bool bom = st.row == 0 && line.text.substr(0, 3) == "\xEF\xBB\xBF";
      line.headerAt = (line.headerLines & AddHead) && bom ? 3 : 0;
      if (line.headerLines || (parts.level == 0 && st.inHead)) st.markerDone = true;
      st.begun = true;
    }
    if (parts.level == 0) {
      st.inHead = isTag(parts.tag, "HEAD");
      st.inGedc = false;
      line.isTrailer = isTrailerTag(parts.tag);
      std::string_view type = parts.tag;
      if (isCrossReference(parts.tag)) {
        type = firstWord(parts.value);
        if (format_ == ConvertFormat::El && (parts.tag[1] == 'P' || parts.tag[1] == 'p'))
          line.sourceReference = parts.tag;
      }
      st.inPlacDefn = type.size() == 10 && zel::equalsIgnoreCase(type, "_PLAC_DEFN");
    } else if (st.inHead && parts.level == 1) {
      st.inGedc = isTag(parts.tag, "GEDC");
      st.gedcSeen = st.gedcSeen || st.inGedc;
      st.gedcForm = false;
    } else if (st.inHead && parts.level == 2 && st.inGedc) {
      line.isMarked = isTag(parts.tag, "VERS");
      st.markerDone = st.markerDone || line.isMarked;
      st.gedcForm = st.gedcForm || isTag(parts.tag, "FORM");
    }
  }
  // The open LDS ordinance. The GEDCOM grammar puts ordinances at level 1 (of individual
  // and family records): a line of level 0 or 1 ends one, and opens one when its tag is
  // an ordinance's.
  if (b.ordinances && (first == '0' || first == '1') && k + 1 < lineEnd && isBlankOrTab(begin[k + 1])) {
    st.ordinanceLevel = -1;
    std::size_t t = k + 2;
    while (t < lineEnd && isBlankOrTab(begin[t])) ++t;
    if (first == '1' && lineEnd - t >= 4 && isOrdinanceTag(begin + t) &&
        (t + 4 == lineEnd || static_cast<unsigned char>(begin[t + 4]) <= ' '))
      st.ordinanceLevel = 1;
  }

  // A place line: its tag is PLAC.
  if (b.nextPlace < pos) b.nextPlace = searchPlace(b, pos);
  line.isPlace = false;
  line.level = -1;
  line.placeValue = {};
  line.kind = PlaceKind::Plain;
  line.ownMap = line.ownTng = false;
  line.mapEnd = size;  // where the place's own MAP structure ends
  if (b.nextPlace + 6 <= lineEnd) {
    // The usual place line: a level of a few digits, blanks, and the PLAC found. It reads
    // as splitGedcomLine and isPlaceLine read it, without splitting the line.
    std::size_t d = k;
    long long digits = 0;
    while (d < lineEnd && d - k < 9 && begin[d] >= '0' && begin[d] <= '9') digits = digits * 10 + (begin[d++] - '0');
    std::size_t t = d;
    while (t < lineEnd && isBlankOrTab(begin[t])) ++t;
    if (d > k && t > d && t == b.nextPlace + 1) {
      line.placeValue = placeTextOf(std::string_view(begin + t + 5, lineEnd - t - 5));
      line.isPlace = digits > 0 && !line.placeValue.empty();
      line.level = digits;
    } else {
      const std::string_view trimmedText = trimmedLine();
      const GedcomLineParts parts = splitGedcomLine(trimmedText);
      if (parts.level < 0 && secondWordIsPlace(trimmedText))
        throw std::runtime_error(
            zel::fromQString(tr("Row %1: the place line does not begin with a level number: %2")
                                 .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(st.row))),
                                      zel::toQString(line.text))));
      line.isPlace = isPlaceLine(parts, line.placeValue);
      line.level = parts.level;
    }
  }
  if (line.isPlace && finder_) {
    if (st.inPlacDefn)
      line.kind = line.level == 1 ? PlaceKind::SourceDefinition : PlaceKind::InsideSourceDefinition;
    else if (st.ordinanceLevel >= 0 && line.level == st.ordinanceLevel + 1)
      line.kind = PlaceKind::Ordinance;
    // Whether the place has a MAP (and a "_TNG" block) of its own: the lines below it, up
    // to the next line of its level or above, must be in the data.
    const bool look = (format_ == ConvertFormat::Gedcom551 && line.kind == PlaceKind::Plain) ||
                      ((format_ == ConvertFormat::PlacDefn || format_ == ConvertFormat::Tng) &&
                       line.kind == PlaceKind::SourceDefinition);
    if (look && !findOwnMap(b, line)) {
      if (changed) st = before;
      return false;
    }
  }
  return true;
}

bool GedcomConverter::findOwnMap(const Block& b, Line& line) {
  bool inOwnMap = false;
  // The coordinates of a source's own record's MAP, for the other spellings of its place.
  const bool coordinates = line.kind == PlaceKind::SourceDefinition;
  line.mapLatitude = line.mapLongitude = {};
  for (std::size_t at = line.next;;) {
    if (at >= b.size) return b.last;
    std::size_t end, next;
    bool crlf;
    if (!lineAt(b, at, end, next, crlf)) return false;
    const std::string_view below = zel::trimmed(std::string_view(b.begin + at, end - at));
    if (!below.empty()) {
      const GedcomLineParts parts = splitGedcomLine(below);
      if (inOwnMap && parts.level <= line.level + 1) {
        line.mapEnd = at;
        inOwnMap = false;
      }
      if (parts.level <= line.level) return true;
      if (parts.level == line.level + 1) {
        if (parts.tag == "MAP" && !line.ownMap) line.ownMap = inOwnMap = true;
        if (line.kind == PlaceKind::SourceDefinition && parts.tag == "_TNG") line.ownTng = true;
      } else if (coordinates && inOwnMap && parts.level == line.level + 2) {
        if (isTag(parts.tag, "LATI") && line.mapLatitude.empty()) line.mapLatitude = parts.value;
        if (isTag(parts.tag, "LONG") && line.mapLongitude.empty()) line.mapLongitude = parts.value;
      }
    }
    at = next;
  }
}

[[gnu::always_inline]] inline void GedcomConverter::writeLine(Block& b, std::size_t pos, const Line& line) {
  if (!line.sourceReference.empty()) noteSourceReference(line.sourceReference);
  std::string_view text = line.text;
  if (line.headerLines) {
    // The line is written from behind its byte order mark, which stays first.
    pos += line.headerAt;
    text.remove_prefix(line.headerAt);
    flush(b, pos);
    appendHeaderLines(line.headerLines);
  }

  if (line.isTrailer) {
    flush(b, pos);
    if (b.records) emitRecords();
    if (!line.crlf) {
      appendLine(outputLines_, text);
      b.span = line.next;
    }
  } else if (line.isMarked || !line.crlf) {
    flush(b, pos);
    outputLines_ += text;
    if (line.isMarked) outputLines_ += marker_;
    outputLines_ += Crlf;
    b.span = line.next;
  }
  if (line.isPlace && finder_) {
    flush(b, line.next > b.span ? line.next : b.span);  // the place line itself, then what follows it
    handlePlace(placeTextOf(line.placeValue), line);
    if (pendingTng_.row) b.tngAt = pendingTng_.at;
  }
}

// What a line at `level` with `tag` finds missing of the first header, by the state before it:
// the whole header before the first line when that is not the header record; the version
// line (and the form when it is missing too) when the line closes a GEDC structure that has
// none; the GEDC structure when the line closes a header without one.
std::uint8_t GedcomConverter::missingHeaderLines(const LineState& st, long long level, std::string_view tag) {
  if (!st.begun) return level == 0 && isTag(tag, "HEAD") ? 0 : AddHead | AddGedc | AddVers | AddForm;
  if (!st.inHead) return 0;
  if (st.inGedc && level <= 1) return st.gedcForm ? AddVers : AddVers | AddForm;
  if (level == 0 && !st.gedcSeen) return AddGedc | AddVers | AddForm;
  return 0;
}

// The smallest version structure GEDCOM 5.5 allows, with the marker on its version line.
void GedcomConverter::appendHeaderLines(std::uint8_t lines) {
  if (lines & AddHead) outputLines_ += "0 HEAD\r\n";
  if (lines & AddGedc) outputLines_ += "1 GEDC\r\n";
  if (lines & AddVers) {
    outputLines_ += "2 VERS 5.5";
    outputLines_ += marker_;
    outputLines_ += Crlf;
  }
  if (lines & AddForm) outputLines_ += "2 FORM LINEAGE-LINKED\r\n";
}

void GedcomConverter::closeGenerated() {
  if (outputLines_.size() > generatedFrom_) {
    pieces_.push_back({nullptr, generatedFrom_, outputLines_.size() - generatedFrom_});
    generatedFrom_ = outputLines_.size();
  }
}

namespace {
// A cross-reference in small letters (cross-references are ASCII; other bytes stay).
void smallLetters(std::string_view text, std::string& into) {
  into.assign(text);
  for (char& c : into)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}
}  // namespace

void GedcomConverter::noteSourceReference(std::string_view reference) {
  smallLetters(reference, referenceBuffer_);
  bool added = false;
  numberOf(sourceReferences_, referenceBuffer_, added);
  // An EL record already uses it: only a second pass can choose another one for it.
  if (added && chosenReferences_.contains(referenceBuffer_)) repeatNeeded_ = true;
}

std::string GedcomConverter::chooseReference(const std::string& id) {
  auto taken = [this](const std::string& reference) {
    smallLetters("@" + reference + "@", referenceBuffer_);
    return sourceReferences_.contains(referenceBuffer_) || chosenReferences_.contains(referenceBuffer_);
  };
  std::string reference = "P" + id;
  for (unsigned k = 1; taken(reference); ++k) reference = "P" + id + "_" + std::to_string(k);
  bool added = false;
  numberOf(chosenReferences_, referenceBuffer_, added);
  return reference;
}

const ConvertPlace* GedcomConverter::lookUp(std::uint32_t number, std::string_view placeText) {
  PlaceText& text = placeTexts_[number];
  if (!text.lookedUp) {
    text.lookedUp = true;
    auto row = std::make_unique<ConvertPlace>();
    // A text longer than the place field may stand cut in a table of an earlier load.
    if (finder_ && (finder_(std::string(placeText), *row) ||
                    (placeText.size() > PlaceFieldSize &&
                     finder_(std::string(cutToFieldSize(placeText, PlaceFieldSize)), *row)))) {
      if (row->fault != CoordinateFault::None && !secondPass_)
        refusedCoordinates_.push_back({row->name, row->refusedCoordinate, row->fault});
      // Coordinates in the lettered form of the format, made once per place text.
      const bool prefix = format_ != ConvertFormat::El;
      row->latitude = letteredLatitude(row->latitude, prefix);
      row->longitude = letteredLongitude(row->longitude, prefix);
      text.row = std::move(row);
    }
  }
  return text.row.get();
}

void GedcomConverter::logPlace(std::string_view placeText) {
  if (secondPass_) return;  // the first pass has logged it
  if (placeLog_)
    placeLog_(placeText);
  else if (log_)
    log_("> " + zel::toQString(placeText));
}

namespace {
bool hasCoordinates(const ConvertPlace* row) { return row && !row->latitude.empty() && !row->longitude.empty(); }
}  // namespace

void GedcomConverter::handlePlace(std::string_view placeText, const Line& line) {
  const long long level = line.level;
  const PlaceKind kind = line.kind;
  // Nothing goes into a deeper level of the source's own place records, and EL and 551 add
  // nothing inside them or inside an ordinance.
  if (kind == PlaceKind::InsideSourceDefinition) return;
  if ((format_ == ConvertFormat::El || format_ == ConvertFormat::Gedcom551) && kind != PlaceKind::Plain) return;
  if (placeText.size() > 0xFFFFFFFFu) throw std::runtime_error("Place text too long");
  bool added = false;
  const std::uint32_t number = numberOf(placeTextKeys_, placeText, added);
  if (added) {
    placeTexts_.emplace_back();
    if (format_ != ConvertFormat::Gedcom551) {
      placeCaseKey(placeText, keyBuffer_);
      bool newKey = false;
      placeTexts_.back().seen = numberOf(seenKeys_, keyBuffer_, newKey);
      if (newKey) {
        seenPlaces_.emplace_back();
        // The second pass knows the source's own place records from the start.
        if (secondPass_ && sourcePlaces_.contains(keyBuffer_)) seenPlaces_.back().sourceDefined = true;
      }
    }
  }
  const std::uint32_t seenNumber = placeTexts_[number].seen;
  Seen* seen = format_ != ConvertFormat::Gedcom551 ? &seenPlaces_[seenNumber] : nullptr;

  if (kind == PlaceKind::SourceDefinition) {
    completeSourceDefinition(number, placeText, *seen, line);
    return;
  }
  if (seen && seen->seen) {
    // Later meeting: only EL points to the record again.
    if (format_ == ConvertFormat::El)
      appendPointer(level, seen->reference);
    else if (seen->sourceLacking)
      noteLateCoordinates(number, placeText, *seen);
    else if (seen->rowLacking && number != seen->rowText)
      takeSpellingWithCoordinates(number, placeText, *seen);
    return;
  }
  const ConvertPlace* found = lookUp(number, placeText);
  if (!found) return;
  const ConvertPlace& row = *found;
  logPlace(placeText);
  if (seen) {
    seen->seen = true;
    // Coordinates met before, in the MAP of a record of the source's own, stay the first.
    if (!hasCoordinates(seen->row)) seen->setRow(found, number);
  }
  switch (format_) {
    case ConvertFormat::El: {
      seen->reference = chooseReference(row.id);
      const std::size_t start = recordLines_.size();
      addElLocation(seen->reference, row.name, row.latitude, row.longitude, level);
      records_.push_back({start, recordLines_.size(), seenNumber, false});
      seen->record = static_cast<std::uint32_t>(records_.size() - 1);
      break;
    }
    case ConvertFormat::Gedcom551:
      // One MAP per place: a place with a MAP of its own keeps it.
      if (!line.ownMap) add551Map(row.latitude, row.longitude, level);
      break;
    case ConvertFormat::PlacDefn:
    case ConvertFormat::Tng:
      if (!seen->sourceDefined) {
        const std::size_t start = recordLines_.size();
        addPlacDefnRecord(std::string(placeText), row);
        records_.push_back({start, recordLines_.size(), seenNumber, false});
        seen->record = static_cast<std::uint32_t>(records_.size() - 1);
      } else if (seen->sourceLacking) {
        noteLateCoordinates(number, placeText, *seen);
      }
      break;
    default:
      break;
  }
}

void GedcomConverter::completeSourceDefinition(std::uint32_t number, std::string_view placeText, Seen& seen,
                                               const Line& line) {
  const long long level = line.level;
  // The source's own record is the place's one definition: a record made for it is
  // dropped, one already written needs a second pass.
  if (!seen.sourceDefined) {
    seen.sourceDefined = true;
    placeCaseKey(placeText, keyBuffer_);
    bool added = false;
    numberOf(sourcePlaces_, keyBuffer_, added);
    if (seen.record != NoRecord) {
      records_[seen.record].dropped = true;
      ++droppedRecords_;
      seen.record = NoRecord;
    } else if (seen.recordWritten) {
      repeatNeeded_ = true;
    }
  }
  // The row: that of the record's own text when it has coordinates, else the first
  // coordinates met of the place in any spelling (a row of the place source, or the MAP of
  // another of the source's own records), before it or (second pass) after it.
  // A record with a MAP of its own takes nothing but the "_TNG" block from its row, and that
  // from a row of the place source only.
  const ConvertPlace* row = lookUp(number, placeText);
  if (row && (!seen.row || (!hasCoordinates(seen.row) && hasCoordinates(row)))) seen.setRow(row, number);
  if (hasCoordinates(row) && seen.sourceLacking) noteLateCoordinates(number, placeText, seen, row);
  if (!hasCoordinates(row) && hasCoordinates(seen.row) && !(line.ownMap && seen.rowFromMap)) row = seen.row;
  if (!hasCoordinates(row) && !line.ownMap && secondPass_) {
    placeCaseKey(placeText, keyBuffer_);
    bool added = false;
    const std::uint32_t late = lateKeys_.contains(keyBuffer_) ? numberOf(lateKeys_, keyBuffer_, added) : NoRecord;
    if (late != NoRecord) row = &lateRows_[late];
  }
  if (line.ownMap) {
    // The record's own MAP: its coordinates are met here, for the spellings that lack them
    // (made into a row only when a spelling still lacks them).
    const bool wanted = !hasCoordinates(seen.row) || seen.sourceLacking;
    const ConvertPlace* own = wanted ? ownMapRow(placeText, line, row) : nullptr;
    if (own && !hasCoordinates(seen.row)) seen.setRow(own, NoRecord, true);
    if (own && seen.sourceLacking) noteLateCoordinates(number, placeText, seen, own);
  } else if (!hasCoordinates(row)) {
    seen.sourceLacking = true;
  }
  if (!row) return;
  if (!seen.seen) {
    seen.seen = true;
    logPlace(placeText);
  }
  // Completed below its place line with what it lacks.
  if (!line.ownMap) add551Map(row->latitude, row->longitude, level);
  if (format_ == ConvertFormat::Tng && !line.ownTng) {
    if (line.ownMap)
      pendingTng_ = {row, level, line.mapEnd};  // behind the MAP structure
    else
      addTngBlock(outputLines_, level, *row);
  }
}

const ConvertPlace* GedcomConverter::ownMapRow(std::string_view placeText, const Line& line, const ConvertPlace* row) {
  const std::string latitude = signedGedcomCoordinate(line.mapLatitude, zel::CoordinateAxis::Latitude);
  const std::string longitude = signedGedcomCoordinate(line.mapLongitude, zel::CoordinateAxis::Longitude);
  if (latitude.empty() || longitude.empty()) return nullptr;
  auto own = std::make_unique<ConvertPlace>(row ? *row : ConvertPlace{});
  if (!row) own->name = std::string(placeText);
  own->latitude = letteredLatitude(latitude, format_ != ConvertFormat::El);
  own->longitude = letteredLongitude(longitude, format_ != ConvertFormat::El);
  own->fault = CoordinateFault::None;
  own->refusedCoordinate.clear();
  ownMapRows_.push_back(std::move(own));
  return ownMapRows_.back().get();
}

void GedcomConverter::Seen::setRow(const ConvertPlace* found, std::uint32_t text, bool fromMap) {
  row = found;
  rowText = text;
  rowFromMap = fromMap;
  rowLacking = !hasCoordinates(found);
}

void GedcomConverter::takeSpellingWithCoordinates(std::uint32_t number, std::string_view placeText, Seen& seen) {
  // A record of the source's own met later takes the first spelling that has coordinates.
  const ConvertPlace* other = lookUp(number, placeText);
  if (hasCoordinates(other)) seen.setRow(other, number);
}

void GedcomConverter::noteLateCoordinates(std::uint32_t number, std::string_view placeText, Seen& seen,
                                          const ConvertPlace* row) {
  // Another spelling of a place whose own record in the source got no coordinates: when it
  // has some (its row, or `row` given), a second pass gives them to that record.
  if (secondPass_) return;
  if (!row) row = lookUp(number, placeText);
  if (!hasCoordinates(row)) return;
  placeCaseKey(placeText, keyBuffer_);
  bool added = false;
  numberOf(lateKeys_, keyBuffer_, added);
  if (added) lateRows_.push_back(*row);
  seen.sourceLacking = false;
  repeatNeeded_ = true;
}

void GedcomConverter::emitRecords() {
  if (records_.empty()) return;
  if (droppedRecords_ == 0) {
    outputLines_ += recordLines_;
  } else {
    for (const Record& r : records_)
      if (!r.dropped) outputLines_.append(recordLines_, r.start, r.end - r.start);
  }
  for (const Record& r : records_) {
    if (r.dropped) continue;
    Seen& s = seenPlaces_[r.seen];
    s.record = NoRecord;
    s.recordWritten = true;
  }
  records_.clear();
  recordLines_.clear();
  droppedRecords_ = 0;
}

void GedcomConverter::appendPointer(long long level, std::string_view reference) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, level + 1);
  outputLines_.append(digits, r.ptr);
  outputLines_ += " _LOC @";
  outputLines_ += reference;
  outputLines_ += "@\r\n";
}

void GedcomConverter::addElLocation(const std::string& reference, const std::string& name, const std::string& latitude,
                                    const std::string& longitude, long long level) {
  appendLine(recordLines_, "0 @" + reference + "@ _LOC");
  appendLine(recordLines_, "1 NAME " + name);
  if (!latitude.empty() && !longitude.empty()) {
    appendLine(recordLines_, "1 MAP " + latitude + " " + longitude);
    appendLine(recordLines_, "2 TYPE DEGREE");
  }
  appendPointer(level, reference);
}

void GedcomConverter::add551Map(const std::string& latitude, const std::string& longitude, long long level) {
  if (latitude.empty() || longitude.empty()) return;
  appendLevelLine(outputLines_, level + 1, " MAP");
  appendLevelLine(outputLines_, level + 2, " LATI ", latitude);
  appendLevelLine(outputLines_, level + 2, " LONG ", longitude);
}

void GedcomConverter::addTngBlock(std::string& to, long long level, const ConvertPlace& row) {
  appendLevelLine(to, level + 1, " _TNG");
  appendLevelLine(to, level + 2, " ZOOM ", row.zoom);
  appendLevelLine(to, level + 2, " PLACELEVEL ", row.placelevel);
  appendLevelLine(to, level + 2, " NOTES ", row.notes);
}

void GedcomConverter::addPlacDefnRecord(const std::string& placeText, const ConvertPlace& row) {
  appendLine(recordLines_, "0 _PLAC_DEFN");
  appendLine(recordLines_, "1 PLAC " + placeText);
  if (!row.latitude.empty() && !row.longitude.empty()) {
    appendLine(recordLines_, "2 MAP");
    appendLine(recordLines_, "3 LATI " + row.latitude);
    appendLine(recordLines_, "3 LONG " + row.longitude);
  }
  if (format_ == ConvertFormat::Tng) addTngBlock(recordLines_, 1, row);
}

// ---------------------------------------------------------------------------------------

std::string destinationFileName(const std::string& sourceFile, const std::string& destinationFile,
                                std::string_view suffix, std::string_view extension) {
  if (!destinationFile.empty() && zel::fileExists(destinationFile)) return destinationFile;
  std::size_t slash = sourceFile.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string_view name(sourceFile.data() + nameStart, sourceFile.size() - nameStart);
  if (name.size() >= extension.size() &&
      zel::equalsIgnoreCase(name.substr(name.size() - extension.size()), extension)) {
    return sourceFile.substr(0, sourceFile.size() - extension.size()) + std::string(suffix) + std::string(extension);
  }
  return sourceFile + std::string(suffix) + std::string(extension);
}

std::string conversionDestination(const std::string& sourceFile, const std::string& destinationFile,
                                  ConvertFormat format) {
  if (!destinationFile.empty()) {
    std::error_code ec;
    const std::filesystem::path chosen(destinationFile);
    const std::filesystem::path folder = chosen.has_parent_path() ? chosen.parent_path() : std::filesystem::path(".");
    if (chosen.has_filename() && !std::filesystem::is_directory(chosen, ec) &&
        std::filesystem::is_directory(folder, ec))
      return destinationFile;
  }
  return destinationFileName(sourceFile, destinationFile, "_" + convertFormatName(format));
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

void showClosingMessage(const std::string& destination, const QString& warning) {
  if (warning.isEmpty()) {
    zel::ui().message(nullptr, zel::MsgType::Information,
                      tr("Successfully finished!") + "\n\n(" + zel::toQString(destination) + ")");
  } else {
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but the destination file is not complete!") + "\n\n" + warning + "\n\n(" +
                          zel::toQString(destination) + ")");
  }
}

ConvertResult convertGedcom(const ConvertParameters& p, const ConvertSources& s) {
  StatusSink* memo = p.statusSink;
  auto log = [memo](const QString& line) { statusLine(memo, line); };

  if (!zel::fileExists(p.sourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("GEDCOM 5.5 file not exists!"));
    return ConvertResult::SourceMissing;
  }
  // A file that the load refuses (UTF-16, binary data, no GEDCOM text) gets the load's one
  // message here too, and nothing is written.
  if (!acceptGedcomText(p.sourceFile, GedcomUse::Convert)) return ConvertResult::SourceNotGedcom;
  const std::string destination = conversionDestination(p.sourceFile, p.destinationFile, p.format);
  if (sameFile(destination, p.sourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("The destination file is the GEDCOM 5.5 file itself! Please choose another "
                         "destination file.") +
                          "\n\n(" + zel::toQString(destination) + ")");
    return ConvertResult::DestinationIsSource;
  }
  if (memo) memo->clear();

  PlaceFinder finder;
  std::string tableFile;  // the file of the place table read, for messages about its rows
  if (p.placeSource == PlaceSource::OwnTable) {
    if (!s.ownTable) throw std::logic_error("Convert_GEDCOM: the place table is not available");
    zel::MemTable& table = *s.ownTable;
    log(tr("Places loading ..."));
    if (!table.active() && table.fieldCount() > 0) table.open();
    table.emptyTable();
    const std::string& file = s.ownTableFile;
    if (zel::fileExists(file)) zel::loadTableFromFile(table, file, s.ownTableFormat);
    log(tr("Places loaded"));
    log(tr("Start converting"));
    finder = ownTableFinder(table);
    tableFile = file;
  } else if (p.placeSource == PlaceSource::TngPlaces) {
    if (memo) memo->keepResponsive();
    if (!s.tngTable) throw std::logic_error("Convert_GEDCOM: the TNG places' table is not available");
    zel::MemTable& table = *s.tngTable;
    if (s.tngMode == TngPlacesMode::LocalFile) {
      if (!zel::fileExists(p.tngPlacesFile)) {
        zel::ui().message(nullptr, zel::MsgType::Error,
                          p.tngPlacesFile.empty()
                              ? tr("No TNG places file is chosen: the field \"Places - Local file (tng_places.bak)\" "
                                   "is empty. Choose the file of the TNG site's places.")
                              : tr("The TNG places file \"%1\" does not exist.").arg(zel::toQString(p.tngPlacesFile)));
        return ConvertResult::TngPlacesMissing;
      }
    }
    // Over FTP or SQL the places go to the named file, or to the sources' default file when
    // none is named.
    ConvertParameters fetched = p;
    if (s.tngMode != TngPlacesMode::LocalFile && fetched.tngPlacesFile.empty())
      fetched.tngPlacesFile = s.tngPlacesDefaultFile;
    if (s.tngMode != TngPlacesMode::LocalFile && s.tngFetch) {
      if (const TngPlacesFetched fetch = s.tngFetch(fetched); !fetch) {
        const QString text = tr("The places of the TNG site could not be fetched, so no destination file was written.");
        log(text);
        zel::ui().message(nullptr, zel::MsgType::Error, text + "\n\n" + fetch.failure);
        return ConvertResult::TngPlacesNotFetched;
      }
    }
    loadTngPlaces(table, fetched.tngPlacesFile, memo);
    log(tr("Start converting"));
    finder = tngTableFinder(table);
    tableFile = fetched.tngPlacesFile;
  }

  // The destination is written while the source is read; it replaces an earlier file only
  // when the whole run has succeeded.
  // The place lines of the log go to the memo in batches, at most every 50 ms, so that a
  // large file with many places does not repaint the memo for every one of them.
  // The lines are gathered as UTF-8 and handed over as such.
  std::string batch;
  QElapsedTimer sinceFlush;
  sinceFlush.start();
  auto flushBatch = [&] {
    if (batch.empty()) return;
    if (memo) memo->addLinesUtf8(batch);
    batch.clear();
    sinceFlush.restart();
  };
  GedcomConverter converter(p.format, finder, ConvertLog());
  if (memo)
    converter.setPlaceLog([&](std::string_view placeText) {
      if (!batch.empty()) batch += '\n';
      batch += "> ";
      if (isAscii(placeText) || zel::isValidUtf8(placeText))
        batch += placeText;
      else
        batch += zel::toUtf8(placeText);
      if (sinceFlush.elapsed() >= 50) flushBatch();
    });
  try {
    convertFile(converter, p.sourceFile, destination);
  } catch (...) {
    flushBatch();
    throw;
  }
  flushBatch();
  log(tr("End converting"));
  log(tr("Destination file saving ..."));
  log(tr("Destination file saved"));

  // Places whose row holds a coordinate that is no coordinate went without coordinates.
  QString warning;
  const auto& refused = converter.refusedCoordinates();
  if (!refused.empty()) {
    const QString table = zel::toQString(tableFile);
    warning = tr("The place table \"%1\" holds coordinates that cannot be written. These places were written "
                 "without coordinates:")
                  .arg(table);
    constexpr std::size_t Listed = 10;
    for (std::size_t i = 0; i < refused.size(); ++i) {
      const QString place = zel::toQString(refused[i].place), value = zel::toQString(refused[i].value);
      switch (refused[i].fault) {
        case CoordinateFault::NoLongitude:
          log(tr("The place \"%1\" was written without coordinates: the place table \"%2\" holds its latitude "
                 "\"%3\" but no longitude.")
                  .arg(place, table, value));
          if (i < Listed) warning += "\n" + tr("\"%1\": latitude \"%2\" without a longitude").arg(place, value);
          break;
        case CoordinateFault::NoLatitude:
          log(tr("The place \"%1\" was written without coordinates: the place table \"%2\" holds its longitude "
                 "\"%3\" but no latitude.")
                  .arg(place, table, value));
          if (i < Listed) warning += "\n" + tr("\"%1\": longitude \"%2\" without a latitude").arg(place, value);
          break;
        default:
          log(tr("The place \"%1\" was written without coordinates: the place table \"%2\" holds \"%3\", which is "
                 "no coordinate.")
                  .arg(place, table, value));
          if (i < Listed) warning += QStringLiteral("\n\"%1\": \"%2\"").arg(place, value);
          break;
      }
    }
    if (refused.size() > Listed) warning += "\n...";
  }
  showClosingMessage(destination, warning);
  return ConvertResult::Done;
}
