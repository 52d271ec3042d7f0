#include "app/core/gedcom/GedcomPlaceLoader.h"

#include <QCoreApplication>
#include <QString>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "app/core/data/PlaceTables.h"
#include "app/core/startup/AppContext.h"
#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "app/core/gedcom/GedcomText.h"
#include "app/core/status/StatusSink.h"
#include "platform/FlatHash.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"
#include "platform/Numbers.h"
#include "app/core/data/Records.h"
#include "app/core/data/TableStorage.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"
#include "platform/UiService.h"

namespace {

constexpr std::size_t CoordinateFieldSize = 30;
// Control bytes (NUL among them) that are still stray bytes of a text, however short it is.
constexpr std::size_t FewControlBytes = 4;

QString tr(const char* text) { return QCoreApplication::translate("Routinen_GEDCOMU", text); }

// Record of every place text in the table, looked up without copying the text.
struct PlaceEntry {
  std::uint64_t row = 0;                  // record in the table
  std::uint32_t pairPlace = NoPairPlace;  // number of the text in the pair list
  std::uint32_t size = 0;                 // bytes of the text, which follows the entry
  static constexpr std::uint32_t NoPairPlace = 0xFFFFFFFFu;
};
static_assert(sizeof(PlaceEntry) == 16);
using PlaceIndex = zel::TextIndex<PlaceEntry>;

// Counts line ends in blocks of a file: every LF, and every CR that no LF follows. A CR at
// the end of a block is decided by the first byte of the next one.
class LineEndCounter {
 public:
  void add(const char* p, std::size_t n) {
    if (n == 0) return;
    if (pendingCR_ && p[0] != '\n') ++count_;
    pendingCR_ = false;
    const char* const last = p + n - 1;  // the byte whose successor lies outside the block
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    for (; last - p >= 16; p += 16) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i ends =
          _mm_or_si128(_mm_cmpeq_epi8(here, lf), _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
      count_ += bitsSet16(static_cast<unsigned>(_mm_movemask_epi8(ends)));
    }
#endif
    for (; p < last; ++p)
      if (*p == '\n' || (*p == '\r' && p[1] != '\n')) ++count_;
    if (*last == '\n') ++count_;
    pendingCR_ = *last == '\r';
    lastByte_ = *last;
    any_ = true;
  }
  // Lines: the line ends, and a last line without one.
  std::size_t lines() const {
    return count_ + (pendingCR_ ? 1 : 0) + (any_ && lastByte_ != '\n' && lastByte_ != '\r' ? 1 : 0);
  }

 private:
  std::size_t count_ = 0;
  bool pendingCR_ = false;
  bool any_ = false;
  char lastByte_ = 0;
};

// The lines of a file, for the progress shown while it is loaded.
std::size_t countFileLines(const std::string& fileName, std::size_t blockSize) {
  zel::InputFile file(fileName);
  std::unique_ptr<char[]> buf(new char[blockSize]);
  LineEndCounter counter;
  while (std::size_t n = file.read(buf.get(), blockSize)) counter.add(buf.get(), n);
  return counter.lines();
}

// Without the blanks and control characters at both ends, as zel::trimmed, but a NUL byte
// stays: a line that holds one is reported with it shown, also at its end or alone.
std::string_view trimmedKeepingNul(std::string_view s) {
  const auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes over the coordinate of a line below a PLAC line whose tag is LATI (N dropped, S
// turned into a minus sign) or LONG (E dropped, W turned into a minus sign). A value that is
// no coordinate (zel::parseCoordinate) is not taken: returns false, and `refused` holds the
// value as it stands in the line.
bool takeCoordinates(const GedcomLineParts& parts, std::string& latitudeText, std::string& longitudeText,
                     std::string& refused) {
  const bool latitude = isTag(parts.tag, "LATI");
  if ((!latitude && !isTag(parts.tag, "LONG")) || parts.value.empty()) return true;
  std::string_view v = parts.value;
  if (v[0] == (latitude ? 'N' : 'E')) v.remove_prefix(1);
  std::string value(v);
  if (!v.empty() && v[0] == (latitude ? 'S' : 'W')) value[0] = '-';
  if (!zel::parseCoordinate(value, latitude ? zel::CoordinateAxis::Latitude : zel::CoordinateAxis::Longitude)) {
    refused.assign(parts.value);
    return false;
  }
  (latitude ? latitudeText : longitudeText) = std::move(value);
  return true;
}

// Whether a NAME value names somebody: a name of nothing but blanks and the slashes around an
// empty surname ("1 NAME   //") would be listed as an empty name.
bool namesSomebody(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c != '/' && static_cast<unsigned char>(c) > ' '; });
}

// The places of a record that wait for the person they go to, by their number in the pair
// list. A record that names one place many times keeps it about once: the repeats are
// dropped whenever the list has doubled since they were last dropped, so the list stays
// within twice the distinct places of the record.
class WaitingPlaces {
 public:
  void add(std::uint32_t place) {
    if (!places_.empty() && places_.back() == place) return;
    places_.push_back(place);
    if (places_.size() < nextDrop_) return;
    std::sort(places_.begin(), places_.end());
    places_.erase(std::unique(places_.begin(), places_.end()), places_.end());
    nextDrop_ = std::max(FirstDrop, 2 * places_.size());
  }
  const std::vector<std::uint32_t>& places() const { return places_; }
  void clear() {
    places_.clear();
    nextDrop_ = FirstDrop;
  }

 private:
  static constexpr std::size_t FirstDrop = 1024;
  std::vector<std::uint32_t> places_;
  std::size_t nextDrop_ = FirstDrop;
};

// The open records and structures, one entry per level from the outermost. Of each tag
// only what the load asks of it is kept: whether it opens an event (EVEN) or occupation
// (OCCU), whose places are not collected.
class TagPath {
 public:
  // Records a line of the level and its tag; returns whether the tag of the level above it
  // is EVEN or OCCU (false when there is none): the line's place is then not collected.
  bool enter(std::int64_t level, std::string_view tag) {
    while (!entries_.empty() && entries_.back().level >= level) entries_.pop_back();
    const bool parentSkips = !entries_.empty() && entries_.back().level == level - 1 && entries_.back().skipsPlaces;
    entries_.push_back({level, isTag(tag, "EVEN") || isTag(tag, "OCCU")});
    return parentSkips;
  }

 private:
  struct Entry {
    std::int64_t level;
    bool skipsPlaces;
  };
  std::vector<Entry> entries_;
};

// The individuals by cross-reference, so that the places of a family can be credited to its
// spouses once the file has been read. The usual form, "@", a few letters and a number
// without a leading zero, "@" ("@I12@"), is kept by its number in one list per letters,
// which a file that numbers its individuals in order fills in order; a number far beyond
// the individuals of its letters, and any other form, is kept by its text.
class XrefPersons {
 public:
  static constexpr std::uint32_t None = 0xFFFFFFFFu;
  // A cross-reference as kept: its letters' list and number, or the number of its text.
  struct Ref {
    std::uint32_t series;
    std::uint32_t number;
  };

  Ref ref(std::string_view xref) {
    const std::string_view inner = xref.substr(1, xref.size() - 2);
    std::size_t letters = 0;
    while (letters < inner.size() && letters < MaxLetters && isLetter(inner[letters])) ++letters;
    const std::string_view digits = inner.substr(letters);
    std::uint32_t number = 0;
    const bool usual = !digits.empty() && digits.size() <= 9 && digits[0] != '0' &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (usual) {
      for (char c : digits) number = number * 10 + static_cast<std::uint32_t>(c - '0');
      if (const std::uint32_t series = seriesOf(inner.substr(0, letters)); series != TextSeries)
        return {series, number};
    }
    bool added = false;
    const std::uint32_t text = numberOf(texts_, xref, added);
    if (added) textPersons_.push_back(None);
    return {TextSeries, text};
  }

  // The person of an individual's cross-reference; the first record that names it counts.
  void set(Ref r, std::uint32_t person) {
    if (r.series == TextSeries) {
      if (textPersons_[r.number] == None) textPersons_[r.number] = person;
      return;
    }
    Series& s = series_[r.series];
    const std::uint64_t key = (std::uint64_t{r.series} << 32) | r.number;
    if (!beyond_.empty() && beyond_.count(key) != 0) return;
    if (r.number >= s.persons.size()) {
      // The list grows with the individuals met: a number far beyond them goes by itself.
      if (r.number > 2 * s.count + 1024) {
        beyond_.try_emplace(key, person);
        return;
      }
      s.persons.resize(std::size_t{r.number} + 1, None);
    }
    if (s.persons[r.number] == None) {
      s.persons[r.number] = person;
      ++s.count;
    }
  }

  std::uint32_t person(Ref r) const {
    if (r.series == TextSeries) return textPersons_[r.number];
    const Series& s = series_[r.series];
    if (r.number < s.persons.size() && s.persons[r.number] != None) return s.persons[r.number];
    const auto it = beyond_.find((std::uint64_t{r.series} << 32) | r.number);
    return it == beyond_.end() ? None : it->second;
  }

 private:
  static constexpr std::uint32_t TextSeries = 0xFFFFFFFFu;
  static constexpr std::size_t MaxLetters = 8, MaxSeries = 16;
  struct Series {
    std::string letters;
    std::vector<std::uint32_t> persons;  // by number
    std::size_t count = 0;               // numbers that have a person
  };
  static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  // The list of the letters; TextSeries when there are too many lists.
  std::uint32_t seriesOf(std::string_view letters) {
    if (last_ < series_.size() && series_[last_].letters == letters) return last_;
    for (std::uint32_t i = 0; i < series_.size(); ++i)
      if (series_[i].letters == letters) return last_ = i;
    if (series_.size() == MaxSeries) return TextSeries;
    series_.push_back({std::string(letters), {}, 0});
    return last_ = static_cast<std::uint32_t>(series_.size() - 1);
  }

  std::vector<Series> series_;
  std::uint32_t last_ = 0;
  std::unordered_map<std::uint64_t, std::uint32_t> beyond_;  // letters' list and number -> person
  zel::TextIndex<zel::NumberedText> texts_;
  std::vector<std::uint32_t> textPersons_;  // number of the text -> person
};

void setText(zel::MemTable& table, std::size_t row, int field, std::string_view text) {
  if (text.empty())
    table.setNull(row, field);
  else
    table.set(row, field, zel::Value{std::string(text)});
}

}  // namespace

std::string_view cutToFieldSize(std::string_view text, std::size_t size) {
  if (text.size() <= size) return text;
  if (!zel::isValidUtf8(text)) return text.substr(0, size);
  std::size_t n = size;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

namespace {

// The first bytes of a file, by which it is judged.
std::string readHead(zel::InputFile& file) {
  std::string head(64 * 1024, '\0');
  std::size_t n = 0;
  while (n < head.size()) {
    const std::size_t got = file.read(head.data() + n, head.size() - n);
    if (got == 0) break;
    n += got;
  }
  head.resize(n);
  return head;
}

// Why the file cannot be GEDCOM text, judged by its first bytes; empty when it can.
QString notGedcomReason(std::string_view head) {
  const std::size_t n = head.size();
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  if (n >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
    return tr("it is UTF-16 text; GEDCOM files are read as 8-bit text (ANSI or UTF-8)");
  std::size_t zeros = 0, evenZeros = 0, controls = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = byte(i);
    if (c == 0) {
      ++zeros;
      if (i % 2 == 0) ++evenZeros;
    } else if (c < ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A) {
      ++controls;
    }
  }
  // Judged by the shape of the bytes, never by one stray byte (which is a fault of its line
  // alone): text in UTF-16 has a zero in every other byte, binary data a share of control
  // bytes (zeros among them) that text does not have.
  if (zeros >= 2 && zeros * 4 >= n && (evenZeros * 10 >= zeros * 9 || evenZeros * 10 <= zeros))
    return tr("it is UTF-16 text; GEDCOM files are read as 8-bit text (ANSI or UTF-8)");
  const std::size_t binary = zeros + controls;
  if (binary >= FewControlBytes && binary * 100 > n) return tr("it holds binary data, not text");
  // The first line that is not blank must begin with a level number.
  std::string_view text(head);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  zel::TextLines lines(text);
  for (std::string_view raw; lines.next(raw);) {
    const std::string_view line = zel::trimmed(raw);
    if (!line.empty()) {
      if (splitGedcomLine(line).level >= 0) return {};
      return tr("its first line is no GEDCOM line: %1").arg(zel::excerpt(line, 80));
    }
  }
  return {};
}

// The load's pass over the lines of the file. The bytes come in blocks and every complete
// line is processed as it passes, once: what a line needs from the lines after it is
// gathered as they pass. A place line stays open while deeper lines follow, which give its
// coordinates; the first line that is not deeper (or the end of the file) decides it. The
// places of an individual's record that stand before its NAME line wait, as numbers, for the
// end of the record. Only the unfinished last line of a block is passed again with the next
// one, and the search for its end goes on where it stopped, so each byte is read a few times
// at most and the data held is one block or one line, whatever the shape of the lines.
class PlaceReader {
 public:
  PlaceReader(const LoadTarget& target, PlaceIndex& index, LoadProgress* progress)
      : target_(target),
        table_(target.places),
        index_(index),
        progress_(progress),
        fPlace_(table_.field("GEDCOM_PLAC")),
        fLatitude_(table_.field("latitude")),
        fLongitude_(table_.field("longitude")) {}

  // Processes the complete lines of the data; returns the bytes used (all when `last`).
  std::size_t process(std::string_view data, bool last) {
    begin_ = data.data();
    end_ = begin_ + data.size();
    last_ = last;
    // Lines are searched for NUL bytes only past the beginning of the data known to hold none.
    if (const void* nul = std::memchr(begin_ + nulFree_, 0, data.size() - nulFree_))
      nulFree_ = static_cast<std::size_t>(static_cast<const char*>(nul) - begin_);
    else
      nulFree_ = data.size();
    const char* pos = begin_;
    if (!bomChecked_) {
      // A UTF-8 byte order mark before the first line.
      if (data.size() < 3 && !last && std::string_view("\xEF\xBB\xBF").substr(0, data.size()) == data) return 0;
      if (data.substr(0, 3) == "\xEF\xBB\xBF") pos += 3;
      bomChecked_ = true;
    }
    for (Line line; pos < end_ && lineAt(pos, line); pos = line.next) processLine(line);
    const std::size_t done = static_cast<std::size_t>(pos - begin_);
    rebase(done);
    return done;
  }

  // After the last line: a place still open ran past the end of the file, and the places of
  // the families go to their spouses, wherever in the file the spouses' records stand. A
  // spouse without a record of its own gets none.
  void finish() {
    for (std::size_t i = 0; i < openCount_; ++i) {
      countPlace();
      failAt(openPlaces_[i].row, openPlaces_[i].shown());
    }
    openCount_ = 0;
    closeRecord();
    for (const FamilyCredit& credit : familyCredits_)
      if (const std::uint32_t person = xrefPersons_.person(credit.spouse); person != XrefPersons::None)
        target_.pairs.addPairLater(credit.place, person);
  }

  std::size_t rows() const { return row_; }
  std::size_t individuals() const { return individuals_; }
  std::size_t places() const { return places_; }
  // The lines that could not be processed: line number (from 1) and trimmed text, the first
  // ones only.
  std::size_t failures() const { return failures_; }
  const std::vector<std::pair<std::size_t, QString>>& firstFailures() const { return firstFailures_; }

 private:
  struct Line {
    std::string_view text;  // trimmed
    const char* next;       // start of the next line
    bool nul = false;       // it holds a NUL byte: no GEDCOM line
  };
  static constexpr std::size_t NotKnown = static_cast<std::size_t>(-1);

  // A place line whose deeper lines are still being read. Its own line is kept, as it has
  // passed; a place text too long for any line of the table file is kept only as the excerpt
  // that the message about it quotes.
  struct OpenPlace {
    long long level = 0;
    std::size_t row = 0;  // of its line
    std::string line;     // its trimmed line, unless tooLong
    std::size_t textBegin = 0, textSize = 0;
    bool tooLong = false;
    QString longLine;  // the excerpt of its line, when tooLong
    std::string latitude, longitude;
    std::string refused;  // the first LATI or LONG value below it that is no coordinate
    std::string_view text() const { return std::string_view(line).substr(textBegin, textSize); }
    QString shown() const { return tooLong ? longLine : zel::excerpt(line); }
  };

  // The data is passed again without its first `done` bytes: what is known of the rest moves.
  void rebase(std::size_t done) {
    if (endSearchLine_ != NotKnown && endSearchLine_ >= done) {
      endSearchLine_ -= done;
      endSearchFrom_ -= done;
    } else {
      endSearchLine_ = NotKnown;
    }
    nulFree_ = nulFree_ > done ? nulFree_ - done : 0;
  }

  // The line that starts at p; false when its end is not in the data yet. It runs for every
  // line, so it is kept inline in the block loop.
  [[gnu::always_inline]] bool lineAt(const char* p, Line& line) {
    const std::size_t at = static_cast<std::size_t>(p - begin_);
    // The search for the end of a long line goes on where it stopped.
    zel::LineBreak found;
    if (!zel::findLineBreak(at == endSearchLine_ ? begin_ + endSearchFrom_ : p, end_, last_, found)) {
      endSearchLine_ = at;
      endSearchFrom_ = static_cast<std::size_t>(found.end - begin_);
      return false;
    }
    const char* const e = found.end;
    const std::string_view raw(p, static_cast<std::size_t>(e - p));
    const char* const nulFree = begin_ + nulFree_;
    line.nul = e > nulFree && std::memchr(std::max(p, nulFree), 0, static_cast<std::size_t>(e - std::max(p, nulFree)));
    line.text = line.nul ? trimmedKeepingNul(raw) : zel::trimmed(raw);
    line.next = found.next;
    return true;
  }

  // Lines are numbered from 1, as an editor shows them. `reason`, when given, follows the
  // data (the message of a refused coordinate).
  void fail(std::string_view text, const QString& reason = {}) { failAt(row_, zel::excerpt(text), reason); }
  void failAt(std::size_t row, QString data, const QString& reason = {}) {
    ++failures_;
    if (!reason.isEmpty()) data += " - " + reason;
    const std::size_t lineNumber = row + 1;
    const QString number = QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(lineNumber)));
    if (firstFailures_.size() < 5) firstFailures_.emplace_back(lineNumber, data);
    if (StatusSink* log = progress_ ? progress_->statusLog() : nullptr)
      log->addLine(tr("Error in line: ") + number + " - " + tr("Data: ") + data);
  }

  void processLine(const Line& line) {
    const std::string_view text = line.text;
    if (text.empty()) {  // blank lines carry nothing
      countRow();
      return;
    }
    // Any line that is not deeper than the open places decides them; one without a level (or
    // with a NUL byte) is reported itself, and the places above it count.
    const GedcomLineParts parts = line.nul ? GedcomLineParts{} : splitGedcomLine(text);
    closePlaces(parts.level);
    if (parts.level < 0) {
      if (line.nul)  // a stray NUL byte: the line is malformed, shown with the byte marked
        fail(text, tr("the line holds a NUL byte"));
      else
        fail(text);
      countRow();
      return;
    }
    if (openCount_ > 0) {
      OpenPlace& open = openPlaces_[openCount_ - 1];
      if (std::string value; !takeCoordinates(parts, open.latitude, open.longitude, value) && open.refused.empty())
        open.refused = std::move(value);
    }
    std::string_view tag = parts.tag;
    bool individual = false;
    if (parts.level == 0 && !isTag(tag, "HEAD") && !isTag(tag, "TRLR")) {
      // A record: the record type stands as the tag.
      individual = !tag.empty() && tag.front() == '@' && tag.back() == '@';
      const std::string_view v = parts.value;
      tag = v.substr(0, v.find(' '));
      individual = individual && isTag(tag, "INDI");
    }
    std::string_view placeValue;
    const bool place = isPlaceLine(parts, placeValue);
    const bool skipped = path_.enter(parts.level, tag);

    if (parts.level == 0) {
      if (isTrailerTag(parts.tag)) afterTrailer_ = true;
      beginRecord(individual, tag, parts.tag);
    } else if (parts.level == 1 && record_ == Record::Family && (isTag(tag, "HUSB") || isTag(tag, "WIFE"))) {
      noteSpouse(isTag(tag, "HUSB") ? 0 : 1, zel::trimmed(parts.value));
    } else if (parts.level == 1 && record_ == Record::Individual && !nameKnown_ && isTag(tag, "NAME") &&
               namesSomebody(parts.value)) {
      takeName(parts.value);
    }
    if (individual) {
      ++individuals_;
      if (progress_ && individuals_ % 100 == 0) progress_->foundedIndividuals(individuals_);
    } else if (place && !skipped) {
      openPlace(parts.level, text, placeTextOf(placeValue));
    }
    countRow();
  }

  // A place line: it stays open until its deeper lines have passed.
  void openPlace(long long level, std::string_view line, std::string_view placeText) {
    if (openCount_ == openPlaces_.size()) openPlaces_.emplace_back();
    OpenPlace& open = openPlaces_[openCount_++];  // its strings keep their room from earlier places
    open.level = level;
    open.row = row_;
    open.tooLong = placeText.size() > target_.format.maxLineLength;
    if (open.tooLong) {
      open.line.clear();
      open.longLine = zel::excerpt(line);
    } else {
      open.line.assign(line);
      open.textBegin = static_cast<std::size_t>(placeText.data() - line.data());
      open.textSize = placeText.size();
    }
    open.latitude.clear();
    open.longitude.clear();
    open.refused.clear();
  }

  // The open places at the level given or deeper have all their lines (a level below 0 closes
  // every one).
  void closePlaces(long long level) {
    while (openCount_ > 0 && openPlaces_[openCount_ - 1].level >= level) closePlace();
  }

  // The innermost open place is taken, or listed as a line that cannot be processed. Its
  // deeper lines lie below the place around it too: what they gave passes on to that one, as
  // if it had read them itself (a later coordinate replaces an earlier one, the first refused
  // value counts).
  void closePlace() {
    OpenPlace& open = openPlaces_[--openCount_];
    countPlace();
    if (!open.refused.empty())  // no place with a coordinate that is no number
      failAt(open.row, open.shown(),
             zel::toQString(zel::notAFloatMessage(zel::fromQString(zel::excerpt(open.refused, 80)))));
    else if (open.tooLong || !fitsTable(open))
      failAt(open.row, open.shown(), tr("the place text is too long for the place table"));
    else
      addPlace(open);
    if (openCount_ == 0) return;
    OpenPlace& outer = openPlaces_[openCount_ - 1];
    if (!open.latitude.empty()) outer.latitude.swap(open.latitude);
    if (!open.longitude.empty()) outer.longitude.swap(open.longitude);
    if (outer.refused.empty()) outer.refused.swap(open.refused);
  }

  void countPlace() {
    ++places_;
    if (progress_ && places_ % 100 == 0) progress_->foundedPlaces(places_);
  }

  // Whether a new record of the place text reads back from the table file: the reader
  // refuses a line over the format's bound, and a load must never write a table that every
  // later start would set aside as damaged. A text far within the bound needs no look.
  bool fitsTable(const OpenPlace& open) {
    const zel::CsvFormat& format = target_.format;
    if (open.textSize * 2 + 4096 < format.maxLineLength) return true;
    zel::MemTable record;
    record.setFieldDefs(table_.fieldDefs());
    record.open();
    const std::size_t r = record.appendRecord();
    setText(record, r, fPlace_, open.text());
    setText(record, r, fLatitude_, cutToFieldSize(open.latitude, CoordinateFieldSize));
    setText(record, r, fLongitude_, cutToFieldSize(open.longitude, CoordinateFieldSize));
    return zel::recordLineLength(record, r, format) <= format.maxLineLength;
  }

  void countRow() {
    if (progress_ && --untilShown_ == 0) {
      progress_->processedRows(row_);
      untilShown_ = 100;
    }
    ++row_;
  }

  // A level-0 line closes the record before it and opens the next one; `xref` is the word
  // after the level. After the trailer no record is read for its individuals: its places are
  // nobody's.
  void beginRecord(bool individual, std::string_view type, std::string_view xref) {
    closeRecord();
    if (afterTrailer_)
      record_ = Record::Other;
    else if (individual)
      record_ = Record::Individual;
    else if (type == "FAM" && isCrossReference(xref))
      record_ = Record::Family;
    else
      record_ = Record::Other;
    if (record_ != Record::Individual) return;
    recordTag_.assign(xref);
    nameKnown_ = false;
    haveXref_ = isCrossReference(xref);
    if (haveXref_) recordXref_ = xrefPersons_.ref(xref);
  }

  // The individual's name: the first NAME line of level 1 in its record that names somebody.
  void takeName(std::string_view name) {
    nameKnown_ = true;
    if (name != currentName_) setPerson(name);
  }

  void setPerson(std::string_view name) {
    currentName_.assign(name);
    havePerson_ = false;
    target_.pairs.prefetchPerson(currentName_);
  }

  // A spouse of the open family, by the cross-reference of its HUSB (0) or WIFE (1) line. A
  // family has one of each: a second such line is not read, so that a family's places are
  // credited at most twice each.
  void noteSpouse(int which, std::string_view xref) {
    if (!haveSpouse_[which] && isCrossReference(xref)) {
      spouses_[which] = xrefPersons_.ref(xref);
      haveSpouse_[which] = true;
    }
  }

  // At the end of an individual's record the places that waited for its name go to it, and
  // its cross-reference gets it. An individual without a name goes by its cross-reference
  // ("@I12@"), which tells it apart from every other. At the end of a family's record its
  // places are noted for each spouse.
  void closeRecord() {
    if (record_ == Record::Individual) {
      if (!nameKnown_) setPerson(recordTag_);
      const std::uint32_t person = currentPerson();
      for (std::uint32_t place : waiting_.places()) target_.pairs.addPairLater(place, person);
      if (haveXref_) xrefPersons_.set(recordXref_, person);
    } else if (record_ == Record::Family) {
      for (int which : {0, 1})
        if (haveSpouse_[which])
          for (std::uint32_t place : waiting_.places()) familyCredits_.push_back({spouses_[which], place});
    }
    haveSpouse_[0] = haveSpouse_[1] = false;
    waiting_.clear();
    haveXref_ = false;
    record_ = Record::None;
  }

  std::uint32_t currentPerson() {
    if (!havePerson_) {
      person_ = target_.pairs.personNumber(currentName_);
      havePerson_ = true;
    }
    return person_;
  }

  void addPlace(const OpenPlace& open) {
    std::string_view placeText = open.text();
    const std::string_view latitude = cutToFieldSize(open.latitude, CoordinateFieldSize);
    const std::string_view longitude = cutToFieldSize(open.longitude, CoordinateFieldSize);
    const std::uint64_t hash = zel::hashText(placeText);
    PlaceEntry* found = index_.find(placeText, hash);
    if (!found && placeText.size() > PlaceFieldSize) {
      // A record of an earlier version that holds the text cut to the field.
      const std::string_view cut = cutToFieldSize(placeText, PlaceFieldSize);
      found = index_.find(cut);
      if (found) placeText = cut;
    }
    if (!found) {
      const std::size_t r = table_.appendRecord();
      setText(table_, r, fPlace_, placeText);
      setText(table_, r, fLatitude_, latitude);
      setText(table_, r, fLongitude_, longitude);
      found = &index_.insertNew(placeText, hash, PlaceEntry{r});
    } else {
      if (!latitude.empty()) setText(table_, found->row, fLatitude_, latitude);
      if (!longitude.empty()) setText(table_, found->row, fLongitude_, longitude);
    }
    // The places of an individual's record are the individual's, those of a family its
    // spouses' (known when the file has been read); those of any other record nobody's.
    if (record_ != Record::Individual && record_ != Record::Family) return;
    PlaceEntry& entry = *found;
    if (entry.pairPlace == PlaceEntry::NoPairPlace) entry.pairPlace = target_.pairs.placeNumber(placeText);
    if (record_ == Record::Individual && nameKnown_)
      target_.pairs.addPairLater(entry.pairPlace, currentPerson());
    else
      waiting_.add(entry.pairPlace);  // until the record's name or spouses are known
  }

  const LoadTarget& target_;
  zel::MemTable& table_;
  PlaceIndex& index_;
  LoadProgress* progress_;
  const int fPlace_, fLatitude_, fLongitude_;
  const char* begin_ = nullptr;
  const char* end_ = nullptr;
  bool last_ = false;
  bool bomChecked_ = false;
  std::size_t nulFree_ = 0;  // the data up to here holds no NUL byte
  // The search for the end of the line at this offset got to endSearchFrom_.
  std::size_t endSearchLine_ = NotKnown, endSearchFrom_ = 0;
  std::size_t row_ = 0;
  std::size_t untilShown_ = 1;  // row 0 is shown, then every hundredth
  std::size_t individuals_ = 0, places_ = 0;
  std::size_t failures_ = 0;
  std::vector<std::pair<std::size_t, QString>> firstFailures_;
  TagPath path_;
  // The open place lines, each deeper than the one before; the first openCount_ are open.
  std::vector<OpenPlace> openPlaces_;
  std::size_t openCount_ = 0;
  // The record being read, and what crediting its places needs.
  enum class Record { None, Individual, Family, Other };
  struct FamilyCredit {
    XrefPersons::Ref spouse;
    std::uint32_t place;  // number of the place text in the pair list
  };
  Record record_ = Record::None;
  bool afterTrailer_ = false;
  std::string recordTag_;     // the individual's word after the level, its cross-reference
  bool nameKnown_ = false;    // the individual's NAME line has been read
  std::string currentName_;   // of the individual, or of the one before while nameKnown_ is false
  std::uint32_t person_ = 0;  // number of currentName_ in the pair list
  bool havePerson_ = false;
  XrefPersons::Ref recordXref_{};  // of the individual's record, when haveXref_
  bool haveXref_ = false;
  XrefPersons xrefPersons_;        // -> number of the name in the pair list
  XrefPersons::Ref spouses_[2]{};  // the open family's husband and wife, when haveSpouse_
  bool haveSpouse_[2] = {false, false};
  WaitingPlaces waiting_;  // of the open individual before its name, or of the open family
  std::vector<FamilyCredit> familyCredits_;
};

}  // namespace

namespace {

// Shows why the file is no GEDCOM text, judged by its first bytes; false then.
bool acceptGedcomHead(const std::string& fileName, std::string_view head, GedcomUse use) {
  const QString reason = notGedcomReason(head);
  if (reason.isEmpty()) return true;
  const QString text = use == GedcomUse::Convert ? tr("The file \"%1\" cannot be converted: %2. Nothing was written.")
                                                 : tr("The file \"%1\" cannot be loaded: %2. Nothing was loaded.");
  zel::ui().message(nullptr, zel::MsgType::Error, text.arg(zel::toQString(fileName), reason));
  return false;
}

}  // namespace

bool acceptGedcomText(const std::string& fileName, GedcomUse use) {
  zel::InputFile file(fileName);
  return acceptGedcomHead(fileName, readHead(file), use);
}

LoadResult loadGedcomPlaces(const std::string& fileName, const LoadTarget& target, LoadProgress* progress,
                            const GedcomLoadOptions& options) {
  const std::size_t blockSize = std::max<std::size_t>(options.blockSize, 1);
  if (!zel::fileExists(fileName)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("File not exists! ABORTED!"));
    return LoadResult::Refused;
  }
  // A file that is no GEDCOM text gets one message and changes nothing. It is judged by the
  // bytes that are then loaded, not by another read that could find other bytes.
  zel::InputFile file(fileName);
  const std::string head = readHead(file);
  if (!acceptGedcomHead(fileName, head, GedcomUse::Load)) return LoadResult::Refused;

  // From here the load replaces the list of individuals per place.
  target.pairs.clear();

  // The table holds the places of every earlier load.
  zel::MemTable& table = target.places;
  if (!table.active()) table.open();
  table.emptyTable();
  if (zel::fileExists(target.tableFile)) {
    try {
      zel::loadTableFromFile(table, target.tableFile, target.format);
    } catch (const zel::TableError& e) {
      throw std::runtime_error(
          zel::fromQString(QCoreApplication::translate("TableStorage", "The table file \"%1\" could not be read: %2.")
                               .arg(zel::toQString(target.tableFile), zel::tableReadProblem(e))));
    }
  }
  const int fPlace = table.field("GEDCOM_PLAC");

  PlaceIndex index;
  index.reserve(table.recordCount() + 1024);
  for (std::size_t r = 0; r < table.recordCount(); ++r) {
    const std::string text = table.asString(r, fPlace);
    const std::uint64_t h = zel::hashText(text);
    if (!index.find(text, h)) index.insertNew(text, h, PlaceEntry{r});
  }

  const std::size_t rows = countFileLines(fileName, blockSize);
  if (progress) progress->rowsRead(rows);

  // The file in blocks through one buffer, which grows only for a line longer than a block.
  // The blocks begin with the bytes judged above.
  PlaceReader reader(target, index, progress);
  {
    std::size_t capacity = blockSize;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::size_t used = 0;
    std::string_view judged = head;
    for (bool end = false; !end;) {
      if (used == capacity) {
        std::unique_ptr<char[]> bigger(new char[capacity * 2]);
        std::memcpy(bigger.get(), buffer.get(), used);
        buffer = std::move(bigger);
        capacity *= 2;
      }
      std::size_t n = std::min({capacity - used, blockSize, judged.size()});
      if (n > 0) {
        std::memcpy(buffer.get() + used, judged.data(), n);
        judged.remove_prefix(n);
      } else {
        n = file.read(buffer.get() + used, std::min(capacity - used, blockSize));
      }
      end = n == 0;
      used += n;
      const std::size_t done = reader.process(std::string_view(buffer.get(), used), end);
      if (done > 0) std::memmove(buffer.get(), buffer.get() + done, used - done);
      used -= done;
    }
  }
  reader.finish();

  zel::saveTableToFile(table, target.tableFile, target.format);
  if (progress) progress->processingDone(rows, reader.individuals(), reader.places());
  if (reader.failures() > 0) {
    // One summary for all lines that could not be processed.
    // The count chooses the catalogue's plural form; %Ln groups its digits as the locale does.
    QString text =
        QCoreApplication::translate("Routinen_GEDCOMU", "%Ln line(s) could not be processed and were skipped:", nullptr,
                                    static_cast<int>(std::min<std::size_t>(reader.failures(), INT_MAX)));
    for (const auto& [line, data] : reader.firstFailures())
      text += "\n" + tr("Error in line: ") + QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(line))) +
              " - " + tr("Data: ") + data;
    if (const std::size_t more = reader.failures() - reader.firstFailures().size(); more > 0)
      text += "\n" + QCoreApplication::translate("Routinen_GEDCOMU", "... and %Ln more line(s)", nullptr,
                                                 static_cast<int>(std::min<std::size_t>(more, INT_MAX)));
    if (StatusSink* log = progress ? progress->statusLog() : nullptr) log->addLine(text.section('\n', 0, 0));
    zel::ui().message(nullptr, zel::MsgType::Information, text);
  }
  return LoadResult::Loaded;
}

LoadResult loadGedcomPlaces(AppContext& context, const std::string& fileName, LoadProgress* progress) {
  PlaceTables& dm = context.placeTables;
  return loadGedcomPlaces(fileName,
                          LoadTarget{dm.gedcomPlaces, dm.csvTGedcomPlaces, context.folders.data + GedcomPlacesFileName,
                                     context.placePersons},
                          progress);
}
