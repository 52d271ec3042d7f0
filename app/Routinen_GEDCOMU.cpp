#include "Routinen_GEDCOMU.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>

#include <cerrno>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DMU.h"
#include "FileUtil.h"
#include "GlobalsU.h"
#include "MemTable.h"
#include "Numbers.h"
#include "Repaint.h"
#include "TCU.h"
#include "TextCodec.h"
#include "UiService.h"

bool Hide_Individuals = false;

namespace {

constexpr std::size_t kPlaceFieldSize = 200;
constexpr std::size_t kCoordinateFieldSize = 30;

QString tr(const char* text) { return QCoreApplication::translate("Routinen_GEDCOMU", text); }

// Removes leading and trailing blanks and control characters.
std::string_view trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string_view after(std::string_view s, std::size_t pos, std::size_t len) {
  return pos == std::string_view::npos ? std::string_view{} : s.substr(pos + len);
}

// The level of a trimmed line: the whole number before its first blank.
std::optional<std::int64_t> levelOf(std::string_view trimmed) {
  std::size_t sp = trimmed.find(' ');
  if (sp == std::string_view::npos || sp == 0) return std::nullopt;
  std::string_view head = trimmed.substr(0, sp);
  if (head[0] == '+') head.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
  if (ec != std::errc() || end != head.data() + head.size()) return std::nullopt;
  return v;
}

std::int64_t requireLevel(std::string_view trimmed) {
  auto level = levelOf(trimmed);
  if (!level) {
    std::size_t sp = trimmed.find(' ');
    throw std::runtime_error("'" + std::string(trimmed.substr(0, sp)) + "' is not a valid level");
  }
  return *level;
}

std::string_view lineAt(const TGEDCOM_Lines& lines, std::size_t index) {
  if (index >= lines.size())
    throw std::runtime_error("Line " + std::to_string(index) + " is past the end of the file");
  return lines[index];
}

// The bytes of a whole file, read in one piece into memory of its exact size. The memory
// is asked for in large pages where the system offers them: a large file then costs few
// page faults.
class FileBytes {
 public:
  explicit FileBytes(const std::string& fileName) {
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      const std::size_t size = static_cast<std::size_t>(st.st_size);
      void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p != MAP_FAILED) {
        map_ = p;
        capacity_ = size;
        ::madvise(p, size, MADV_HUGEPAGE);
        std::size_t got = 0;
        while (got < size) {
          ssize_t n = ::read(fd, static_cast<char*>(p) + got, size - got);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            int e = errno;
            ::close(fd);
            throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(e));
          }
          if (n == 0) break;  // the file shrank meanwhile
          got += static_cast<std::size_t>(n);
        }
        size_ = got;
      }
    }
    if (fd >= 0) ::close(fd);
    if (!map_) copy_ = zel::readFile(fileName);  // reports a file that cannot be read
  }
  ~FileBytes() {
    if (map_) ::munmap(map_, capacity_);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  std::string_view view() const {
    return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(copy_);
  }

 private:
  void* map_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::string copy_;
};

// Record of every place text in the table, looked up without copying the text.
struct ViewHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct PlaceEntry {
  std::size_t row = 0;                 // record in the table
  std::uint32_t pairPlace = 0;         // number of the text in the pair list
  bool havePairPlace = false;
};
using PlaceIndex = std::unordered_map<std::string, PlaceEntry, ViewHash, std::equal_to<>>;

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

// The lines of a file from the current one on, split as they are needed: the load looks
// only a few lines ahead, so the file's lines are never held all at once.
class LineWindow {
 public:
  explicit LineWindow(std::string_view data) : scan_(data) {}
  // Line i (not before the current line); throws past the last line.
  std::string_view at(std::size_t i) {
    while (base_ + lines_.size() <= i) {
      std::string_view line;
      if (!scan_.next(line)) throw std::runtime_error("Line " + std::to_string(i) + " is past the end of the file");
      lines_.push_back(line);
    }
    return lines_[i - base_];
  }
  // Forgets the lines before i.
  void advance(std::size_t i) {
    const std::size_t n = std::min(i - base_, lines_.size());
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(n));
    base_ = i;
  }

 private:
  LineScanner scan_;
  std::vector<std::string_view> lines_;
  std::size_t base_ = 0;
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
  const std::string_view line = trim(lines.at(index));
  const std::size_t plac = line.find(" PLAC ");
  if (plac == std::string_view::npos) return;
  std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos || sp == 0 || line[0] < '0' || line[0] > '9') return;
  const std::int64_t level = requireLevel(line);
  place.Name.assign(line.substr(plac + 6));
  for (std::size_t i = index + 1;; ++i) {
    std::string_view next = trim(lines.at(i));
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

// Tags of the open records and structures, one entry per level from the outermost.
class TagPath {
 public:
  // Records a line of the level; returns the tag of the level above it (empty if none).
  std::string_view enter(std::int64_t level, std::string_view tag) {
    while (!entries_.empty() && entries_.back().level >= level) entries_.pop_back();
    std::string_view parent;
    if (!entries_.empty() && entries_.back().level == level - 1) parent = entries_.back().tag;
    entries_.push_back({level, tag});
    return parent;
  }

 private:
  struct Entry {
    std::int64_t level;
    std::string_view tag;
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
  if (data.empty()) return 0;
  const char* p = data.data();
  const char* const end = p + data.size();
  std::size_t n = 0;
  // A line ends at every LF and at every CR that no LF follows.
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; end - p > 16; p += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(here, lf),
                                      _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr)));
    n += static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(ends))));
  }
#endif
  for (; p < end; ++p)
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++n;
  if (end[-1] != '\n' && end[-1] != '\r') ++n;
  return n;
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
  index.reserve(table.recordCount() * 2 + 1024);
  for (std::size_t r = 0; r < table.recordCount(); ++r) index.emplace(table.asString(r, fPlace), PlaceEntry{r});

  const FileBytes data(fileName);
  const std::size_t rows = Count_GEDCOM_Lines(data.view());
  if (progress) progress->Rows_Read(rows);
  LineWindow lines(data.view());

  std::string_view currentName;
  std::size_t individuals = 0, places = 0;
  TagPath path;
  TPlace place;
  for (std::size_t i = 0; i < rows; ++i) {
    lines.advance(i);
    const std::string_view line = trim(lines.at(i));
    try {
      if (progress && i % 100 == 0) progress->Processed_Rows(i);
      const std::int64_t level = requireLevel(line);
      std::string_view rest = line.substr(line.find(' ') + 1);
      std::size_t sp = rest.find(' ');
      std::string_view tag = trim(rest.substr(0, sp));
      std::string_view value = after(rest, sp, 1);
      if (level == 0 && tag != "HEAD" && tag != "TRLR") tag = value.substr(0, value.find(' '));
      const std::string_view parent = path.enter(level, tag);

      if (contains(line, "@ INDI")) {
        ++individuals;
        if (progress && individuals % 100 == 0) progress->Founded_Individuals(individuals);
        std::string_view next = trim(lines.at(i + 1));
        std::size_t pos = findIn(next, " NAME ");
        if (pos == std::string_view::npos) {
          next = trim(lines.at(i + 2));
          pos = findIn(next, " NAME ");
        }
        if (pos != std::string_view::npos) currentName = next.substr(pos + 6);
      }

      const std::size_t plac = findIn(line, " PLAC ");
      if (plac != std::string_view::npos && parent != "EVEN" && parent != "OCCU") {
        ++places;
        if (progress && places % 100 == 0) progress->Founded_Places(places);
        getPlace(lines, i, place);
        // Cut as the table stores it, so that the text finds its record again next time.
        const std::string_view placeText = Cut_To_Field_Size(line.substr(plac + 6), kPlaceFieldSize);
        const std::string_view latitude = Cut_To_Field_Size(place.Latitude, kCoordinateFieldSize);
        const std::string_view longitude = Cut_To_Field_Size(place.Longitude, kCoordinateFieldSize);
        auto found = index.find(placeText);
        if (found == index.end()) {
          const std::size_t r = table.appendRecord();
          setText(table, r, fPlace, placeText);
          setText(table, r, fLatitude, latitude);
          setText(table, r, fLongitude, longitude);
          found = index.emplace(placeText, PlaceEntry{r}).first;
        } else {
          if (!latitude.empty()) setText(table, found->second.row, fLatitude, latitude);
          if (!longitude.empty()) setText(table, found->second.row, fLongitude, longitude);
        }
        PlaceEntry& entry = found->second;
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

void Add_Status_Line(QPlainTextEdit* memo, const QString& text) {
  memo->appendPlainText(text);
  zel::processPendingPaint(true);
}
