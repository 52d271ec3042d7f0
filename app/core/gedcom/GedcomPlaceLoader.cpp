#include "GedcomPlaceLoader.h"

#include <QCoreApplication>
#include <QString>

#include <cerrno>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "PlaceTables.h"
#include "FileUtil.h"
#include "FlatHash.h"
#include "Globals.h"
#include "MemTable.h"
#include "Numbers.h"
#include "Repaint.h"
#include "Records.h"
#include "TextCodec.h"
#include "UiService.h"

bool Hide_Individuals = false;
std::size_t GEDCOM_Block_Size = std::size_t{1} << 20;

namespace {

constexpr std::size_t kPlaceFieldSize = 200;
constexpr std::size_t kCoordinateFieldSize = 30;

QString tr(const char* text) { return QCoreApplication::translate("Routinen_GEDCOMU", text); }

std::string_view after(std::string_view s, std::size_t pos, std::size_t len) {
  return pos == std::string_view::npos ? std::string_view{} : s.substr(pos + len);
}

// The level of a trimmed line: the whole number before its first blank (at `blank`).
std::optional<std::int64_t> levelOf(std::string_view trimmed, std::size_t blank) {
  if (blank == std::string_view::npos || blank == 0) return std::nullopt;
  std::string_view head = trimmed.substr(0, blank);
  // The usual case: one or two digits.
  if (head.size() <= 2 && head[0] >= '0' && head[0] <= '9' &&
      (head.size() == 1 || (head[1] >= '0' && head[1] <= '9')))
    return head.size() == 1 ? head[0] - '0' : (head[0] - '0') * 10 + (head[1] - '0');
  if (head[0] == '+') head.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
  if (ec != std::errc() || end != head.data() + head.size()) return std::nullopt;
  return v;
}

std::int64_t requireLevel(std::string_view trimmed, std::size_t blank) {
  auto level = levelOf(trimmed, blank);
  if (!level) throw std::runtime_error("'" + std::string(trimmed.substr(0, blank)) + "' is not a valid level");
  return *level;
}
std::int64_t requireLevel(std::string_view trimmed) { return requireLevel(trimmed, trimmed.find(' ')); }

std::string_view lineAt(const TGEDCOM_Lines& lines, std::size_t index) {
  if (index >= lines.size())
    throw std::runtime_error("Line " + std::to_string(index) + " is past the end of the file");
  return lines[index];
}

// Record of every place text in the table, looked up without copying the text.
struct PlaceEntry {
  std::size_t row = 0;                 // record in the table
  std::uint32_t pairPlace = 0;         // number of the text in the pair list
  bool havePairPlace = false;
};
struct PlaceIndex {
  std::deque<std::string> texts;  // the keys, at fixed addresses
  zel::FlatTextMap<PlaceEntry> map;
  PlaceEntry& insertNew(std::string_view text, std::uint64_t hash, PlaceEntry entry) {
    texts.emplace_back(text);
    return map.insertNew(texts.back(), hash, entry);
  }
};

// Position of the needle in s, or npos. The needle's first letter (its first character
// that is no blank) is looked for with memchr: in GEDCOM lines it is rare.
std::size_t findIn(std::string_view s, std::string_view needle) {
  const std::size_t lead = needle.find_first_not_of(' ');
  const char c = needle[lead];
  const char* const begin = s.data();
  const char* const end = begin + s.size();
  for (const char* p = begin + lead; p < end;) {
    const char* f = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
    if (!f) break;
    const char* start = f - lead;
    if (static_cast<std::size_t>(end - start) >= needle.size() &&
        std::memcmp(start, needle.data(), needle.size()) == 0)
      return static_cast<std::size_t>(start - begin);
    p = f + 1;
  }
  return std::string_view::npos;
}
bool contains(std::string_view s, std::string_view needle) { return findIn(s, needle) != std::string_view::npos; }

// Splits text into lines at CR LF, LF or CR, one line at a time.
class LineScanner {
 public:
  explicit LineScanner(std::string_view data)
      : p_(data.data()), end_(data.data() + data.size()), lf_(find('\n')), cr_(find('\r')) {}
  bool next(std::string_view& line) {
    if (p_ >= end_) return false;
    // The next LF and CR are searched again only once passed, so a file of one kind of
    // line end is scanned once for the other kind.
    if (lf_ < p_) lf_ = find('\n');
    if (cr_ < p_) cr_ = find('\r');
    const char* q = lf_ < cr_ ? lf_ : cr_;
    line = std::string_view(p_, static_cast<std::size_t>(q - p_));
    if (q < end_ && *q == '\r' && q + 1 < end_ && q[1] == '\n') ++q;
    p_ = q + 1;
    return true;
  }

 private:
  const char* find(char c) const {
    const void* f = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
    return f ? static_cast<const char*>(f) : end_;
  }
  const char* p_;
  const char* end_;
  const char* lf_;
  const char* cr_;
};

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
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                        _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
      count_ += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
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

int openForReading(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
  return fd;
}

// Reads up to n bytes; 0 at the end of the file.
std::size_t readSome(int fd, char* buf, std::size_t n, const std::string& fileName) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(errno));
  }
}

struct FileHandle {
  int fd;
  ~FileHandle() { ::close(fd); }
};

std::size_t countFileLines(const std::string& fileName) {
  FileHandle f{openForReading(fileName)};
  std::unique_ptr<char[]> buf(new char[GEDCOM_Block_Size]);
  LineEndCounter counter;
  while (std::size_t n = readSome(f.fd, buf.get(), GEDCOM_Block_Size, fileName)) counter.add(buf.get(), n);
  return counter.lines();
}

// The lines of a file, read in blocks and split as they are needed: the load looks only a
// few lines ahead, so neither the file nor its lines are ever held all at once. A line's
// text stays valid until the reader is advanced past it.
class FileLines {
 public:
  FileLines(const std::string& fileName) : fileName_(fileName), fd_{openForReading(fileName)} {}

  // Line i (not before the current line); throws past the last line.
  std::string_view at(std::size_t i) {
    while (base_ + lines_.size() <= i) {
      Line line;
      if (!scan(line)) throw std::runtime_error("Line " + std::to_string(i) + " is past the end of the file");
      lines_.push_back(std::move(line));
    }
    return lines_[i - base_].text;
  }
  // Forgets the lines before i.
  void advance(std::size_t i) {
    while (base_ < i) {
      if (lines_.empty()) {
        Line line;
        if (!scan(line)) break;
        lines_.push_back(std::move(line));
      }
      lines_.pop_front();
      ++base_;
    }
    base_ = std::max(base_, i);
    const std::uint64_t needed = lines_.empty() ? posBlock_ : lines_.front().firstBlock;
    while (firstSeq_ < needed && !blocks_.empty()) {
      spare_ = std::move(blocks_.front().data);
      blocks_.pop_front();
      ++firstSeq_;
    }
  }

 private:
  struct Line {
    std::string_view text;
    std::uint64_t firstBlock = 0;
    std::unique_ptr<std::string> spill;  // a line that runs over a block's end
  };
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };

  Block& block(std::uint64_t seq) { return blocks_[static_cast<std::size_t>(seq - firstSeq_)]; }

  bool load() {
    Block b;
    b.data = spare_ ? std::move(spare_) : std::unique_ptr<char[]>(new char[GEDCOM_Block_Size]);
    b.size = readSome(fd_.fd, b.data.get(), GEDCOM_Block_Size, fileName_);
    if (b.size == 0) {
      spare_ = std::move(b.data);
      return false;
    }
    blocks_.push_back(std::move(b));
    return true;
  }
  // Makes the position point at an unread byte; false at the end of the file.
  bool ensure() {
    for (;;) {
      if (posBlock_ < firstSeq_ + blocks_.size()) {
        if (posOff_ < block(posBlock_).size) return true;
        ++posBlock_;
        posOff_ = 0;
        continue;
      }
      if (!load()) return false;
    }
  }
  bool scan(Line& out) {
    if (!ensure()) return false;
    out.firstBlock = posBlock_;
    for (;;) {
      Block& b = block(posBlock_);
      const char* s = b.data.get() + posOff_;
      const std::size_t n = b.size - posOff_;
      const void* lf = std::memchr(s, '\n', n);
      const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - s) : n;
      const void* cr = std::memchr(s, '\r', upTo);
      const char* end = static_cast<const char*>(cr ? cr : lf);
      const std::size_t len = end ? static_cast<std::size_t>(end - s) : n;
      if (!end) {
        // The line goes on in the next block.
        if (!out.spill) out.spill = std::make_unique<std::string>();
        out.spill->append(s, len);
        posOff_ = b.size;
        if (!ensure()) {
          out.text = *out.spill;
          return true;
        }
        continue;
      }
      if (out.spill) {
        out.spill->append(s, len);
        out.text = *out.spill;
      } else {
        out.text = std::string_view(s, len);
      }
      posOff_ += len + 1;
      // An LF right after a CR ends the same line, also when it opens the next block.
      if (*end == '\r' && ensure() && block(posBlock_).data[posOff_] == '\n') ++posOff_;
      return true;
    }
  }

  std::string fileName_;
  FileHandle fd_;
  std::deque<Block> blocks_;
  std::uint64_t firstSeq_ = 0;  // number of blocks_.front()
  std::uint64_t posBlock_ = 0;  // scan position: block number and offset
  std::size_t posOff_ = 0;
  std::unique_ptr<char[]> spare_;  // a block buffer to use again
  std::deque<Line> lines_;
  std::size_t base_ = 0;  // number of lines_.front()
};

struct VectorLines {
  const TGEDCOM_Lines& lines;
  std::string_view at(std::size_t i) const { return lineAt(lines, i); }
};

template <class Lines>
void getPlace(Lines& lines, std::size_t index, TPlace& place) {
  place.Name.clear();
  place.Latitude.clear();
  place.Longitude.clear();
  const std::string_view line = zel::trimmed(lines.at(index));
  const std::size_t plac = line.find(" PLAC ");
  if (plac == std::string_view::npos) return;
  std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos || sp == 0 || line[0] < '0' || line[0] > '9') return;
  const std::int64_t level = requireLevel(line);
  place.Name.assign(line.substr(plac + 6));
  for (std::size_t i = index + 1;; ++i) {
    std::string_view next = zel::trimmed(lines.at(i));
    if (requireLevel(next) <= level) break;
    std::size_t pos = next.find(" LATI ");
    if (pos != std::string_view::npos) {
      std::string_view v = next.substr(pos + 6);
      if (!v.empty() && v[0] == 'N') v.remove_prefix(1);
      place.Latitude.assign(v);
      if (!v.empty() && v[0] == 'S') place.Latitude[0] = '-';
    }
    pos = next.find(" LONG ");
    if (pos != std::string_view::npos) {
      std::string_view v = next.substr(pos + 6);
      if (!v.empty() && v[0] == 'E') v.remove_prefix(1);
      place.Longitude.assign(v);
      if (!v.empty() && v[0] == 'W') place.Longitude[0] = '-';
    }
  }
}

// The open records and structures, one entry per level from the outermost. Of each tag
// only what the load asks of it is kept: whether it opens an event (EVEN) or occupation
// (OCCU), whose places are not collected.
class TagPath {
 public:
  // Records a line of the level and its tag; returns whether the tag of the level above it
  // is EVEN or OCCU (false when there is none).
  bool enter(std::int64_t level, std::string_view tag) {
    while (!entries_.empty() && entries_.back().level >= level) entries_.pop_back();
    const bool parentSkips = !entries_.empty() && entries_.back().level == level - 1 && entries_.back().skipsPlaces;
    entries_.push_back({level, tag == "EVEN" || tag == "OCCU"});
    return parentSkips;
  }

 private:
  struct Entry {
    std::int64_t level;
    bool skipsPlaces;
  };
  std::vector<Entry> entries_;
};

void setText(zel::MemTable& table, std::size_t row, int field, std::string_view text) {
  if (text.empty())
    table.setNull(row, field);
  else
    table.set(row, field, zel::Value{std::string(text)});
}

}  // namespace

TGEDCOM_Lines Split_GEDCOM_Lines(std::string_view data) {
  TGEDCOM_Lines lines;
  LineScanner scan(data);
  std::string_view line;
  while (scan.next(line)) lines.push_back(line);
  return lines;
}

std::size_t Count_GEDCOM_Lines(std::string_view data) {
  LineEndCounter counter;
  counter.add(data.data(), data.size());
  return counter.lines();
}

std::string_view Cut_To_Field_Size(std::string_view text, std::size_t size) {
  if (text.size() <= size) return text;
  if (!zel::isValidUtf8(text)) return text.substr(0, size);
  std::size_t n = size;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void Get_Place_From_GEDCOM(const TGEDCOM_Lines& lines, std::size_t index, TPlace& place) {
  VectorLines v{lines};
  getPlace(v, index, place);
}

int Load_GEDCOM_Places(const std::string& fileName, const TLoad_Target& target, TLoad_Progress* progress) {
  QWidget* owner = progress ? progress->Owner() : nullptr;
  if (!zel::fileExists(fileName)) {
    zel::ui().message(owner, zel::MsgType::Error, tr("File not exists! ABORTED!"));
    return 1;
  }

  // The table holds the places of every earlier load.
  zel::MemTable& table = target.Places;
  if (!table.active()) table.open();
  table.emptyTable();
  if (zel::fileExists(target.Table_File)) zel::loadTableFromFile(table, target.Table_File, target.Format);
  const int fPlace = table.field("GEDCOM_PLAC");
  const int fLatitude = table.field("latitude");
  const int fLongitude = table.field("longitude");

  PlaceIndex index;
  index.map.reserve(table.recordCount() + 1024);
  for (std::size_t r = 0; r < table.recordCount(); ++r) {
    const std::string text = table.asString(r, fPlace);
    const std::uint64_t h = zel::hashText(text);
    if (!index.map.find(text, h)) index.insertNew(text, h, PlaceEntry{r});
  }

  const std::size_t rows = countFileLines(fileName);
  if (progress) progress->Rows_Read(rows);
  FileLines lines(fileName);

  std::string currentName;
  std::size_t individuals = 0, places = 0;
  TagPath path;
  TPlace place;
  for (std::size_t i = 0; i < rows; ++i) {
    lines.advance(i);
    const std::string_view line = zel::trimmed(lines.at(i));
    try {
      if (progress && i % 100 == 0) progress->Processed_Rows(i);
      // One look at every character: the first two blanks, and whether the letters that
      // open "@ INDI" and "PLAC " occur at all.
      std::size_t blank1 = std::string_view::npos, blank2 = std::string_view::npos;
      bool hasAt = false, hasP = false;
      for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (c == ' ') {
          if (blank1 == std::string_view::npos)
            blank1 = k;
          else if (blank2 == std::string_view::npos)
            blank2 = k;
        } else if (c == '@') {
          hasAt = true;
        } else if (c == 'P') {
          hasP = true;
        }
      }
      const std::int64_t level = requireLevel(line, blank1);
      std::string_view rest = line.substr(blank1 + 1);
      const std::size_t sp = blank2 == std::string_view::npos ? std::string_view::npos : blank2 - blank1 - 1;
      std::string_view tag = zel::trimmed(rest.substr(0, sp));
      std::string_view value = after(rest, sp, 1);
      if (level == 0 && tag != "HEAD" && tag != "TRLR") tag = value.substr(0, value.find(' '));
      const bool underEventOrOccupation = path.enter(level, tag);

      if (hasAt && contains(line, "@ INDI")) {
        ++individuals;
        if (progress && individuals % 100 == 0) progress->Founded_Individuals(individuals);
        std::string_view next = zel::trimmed(lines.at(i + 1));
        std::size_t pos = findIn(next, " NAME ");
        if (pos == std::string_view::npos) {
          next = zel::trimmed(lines.at(i + 2));
          pos = findIn(next, " NAME ");
        }
        if (pos != std::string_view::npos) currentName.assign(next.substr(pos + 6));
      }

      const std::size_t plac = hasP ? findIn(line, " PLAC ") : std::string_view::npos;
      if (plac != std::string_view::npos && !underEventOrOccupation) {
        ++places;
        if (progress && places % 100 == 0) progress->Founded_Places(places);
        getPlace(lines, i, place);
        // Cut as the table stores it, so that the text finds its record again next time.
        const std::string_view placeText = Cut_To_Field_Size(line.substr(plac + 6), kPlaceFieldSize);
        const std::string_view latitude = Cut_To_Field_Size(place.Latitude, kCoordinateFieldSize);
        const std::string_view longitude = Cut_To_Field_Size(place.Longitude, kCoordinateFieldSize);
        const std::uint64_t hash = zel::hashText(placeText);
        PlaceEntry* found = index.map.find(placeText, hash);
        if (!found) {
          const std::size_t r = table.appendRecord();
          setText(table, r, fPlace, placeText);
          setText(table, r, fLatitude, latitude);
          setText(table, r, fLongitude, longitude);
          found = &index.insertNew(placeText, hash, PlaceEntry{r});
        } else {
          if (!latitude.empty()) setText(table, found->row, fLatitude, latitude);
          if (!longitude.empty()) setText(table, found->row, fLongitude, longitude);
        }
        PlaceEntry& entry = *found;
        if (!entry.havePairPlace) {
          entry.pairPlace = target.Pairs.Place_Number(placeText);
          entry.havePairPlace = true;
        }
        target.Pairs.Add(entry.pairPlace, currentName);
      }
    } catch (const std::exception&) {
      zel::ui().message(owner, zel::MsgType::Information,
                        tr("Error in row: ") + QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(i))));
      zel::ui().message(owner, zel::MsgType::Information, tr("Data: ") + zel::toQString(line));
    }
  }

  zel::saveTableToFile(table, target.Table_File, target.Format);
  if (progress) progress->Processing_Done(rows, individuals, places);
  return 0;
}

int Load_GEDCOM_Places(const std::string& fileName, TLoad_Progress* progress) {
  return Load_GEDCOM_Places(fileName,
                            TLoad_Target{DM->T_GEDCOM_Places, DM->CSV_T_GEDCOM_Places,
                                         Data_Folder + T_GEDCOM_Places_File_Name, *Place_Person_List},
                            progress);
}
