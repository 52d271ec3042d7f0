#include "Routinen_GEDCOMU.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QString>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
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

// Reads the whole file into one buffer of its exact size.
std::string readWholeFile(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return zel::readFile(fileName);  // reports the error
  struct stat st {};
  std::string data;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) data.reserve(static_cast<std::size_t>(st.st_size) + 1);
  char chunk[1 << 16];
  for (;;) {
    std::size_t room = data.capacity() - data.size();
    if (room >= sizeof chunk) {
      std::size_t old = data.size();
      data.resize(data.capacity());
      ssize_t n = ::read(fd, data.data() + old, data.size() - old);
      if (n < 0 && errno == EINTR) {
        data.resize(old);
        continue;
      }
      if (n < 0) {
        int e = errno;
        ::close(fd);
        throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(e));
      }
      data.resize(old + static_cast<std::size_t>(n));
      if (n == 0) break;
    } else {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int e = errno;
        ::close(fd);
        throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(e));
      }
      if (n == 0) break;
      data.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return data;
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
  lines.reserve(data.size() / 24 + 16);
  const char* p = data.data();
  const char* end = p + data.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\n' && *q != '\r') ++q;
    lines.emplace_back(p, static_cast<std::size_t>(q - p));
    if (q < end && *q == '\r') {
      ++q;
      if (q < end && *q == '\n') ++q;
    } else if (q < end) {
      ++q;
    }
    p = q;
  }
  return lines;
}

std::string_view Cut_To_Field_Size(std::string_view text, std::size_t size) {
  if (text.size() <= size) return text;
  if (!zel::isValidUtf8(text)) return text.substr(0, size);
  std::size_t n = size;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

void Get_Place_From_GEDCOM(const TGEDCOM_Lines& lines, std::size_t index, TPlace& place) {
  place.Name.clear();
  place.Latitude.clear();
  place.Longitude.clear();
  const std::string_view line = trim(lineAt(lines, index));
  const std::size_t plac = line.find(" PLAC ");
  if (plac == std::string_view::npos) return;
  std::size_t sp = line.find(' ');
  if (sp == std::string_view::npos || sp == 0 || line[0] < '0' || line[0] > '9') return;
  const std::int64_t level = requireLevel(line);
  place.Name.assign(line.substr(plac + 6));
  for (std::size_t i = index + 1;; ++i) {
    std::string_view next = trim(lineAt(lines, i));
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

  const std::string data = readWholeFile(fileName);
  const TGEDCOM_Lines lines = Split_GEDCOM_Lines(data);
  if (progress) progress->Rows_Read(lines.size());

  std::string_view currentName;
  std::size_t individuals = 0, places = 0;
  TagPath path;
  TPlace place;
  std::string key;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = trim(lines[i]);
    try {
      if (progress && i % 100 == 0) progress->Processed_Rows(i);
      const std::int64_t level = requireLevel(line);
      std::string_view rest = line.substr(line.find(' ') + 1);
      std::size_t sp = rest.find(' ');
      std::string_view tag = trim(rest.substr(0, sp));
      std::string_view value = after(rest, sp, 1);
      if (level == 0 && tag != "HEAD" && tag != "TRLR") tag = value.substr(0, value.find(' '));
      const std::string_view parent = path.enter(level, tag);

      if (line.find("@ INDI") != std::string_view::npos) {
        ++individuals;
        if (progress && individuals % 100 == 0) progress->Founded_Individuals(individuals);
        std::string_view next = trim(lineAt(lines, i + 1));
        std::size_t pos = next.find(" NAME ");
        if (pos == std::string_view::npos) {
          next = trim(lineAt(lines, i + 2));
          pos = next.find(" NAME ");
        }
        if (pos != std::string_view::npos) currentName = next.substr(pos + 6);
      }

      const std::size_t plac = line.find(" PLAC ");
      if (plac != std::string_view::npos && parent != "EVEN" && parent != "OCCU") {
        ++places;
        if (progress && places % 100 == 0) progress->Founded_Places(places);
        Get_Place_From_GEDCOM(lines, i, place);
        // Cut as the table stores it, so that the text finds its record again next time.
        const std::string_view placeText = Cut_To_Field_Size(line.substr(plac + 6), kPlaceFieldSize);
        target.Pairs.Add(placeText, currentName);
        const std::string_view latitude = Cut_To_Field_Size(place.Latitude, kCoordinateFieldSize);
        const std::string_view longitude = Cut_To_Field_Size(place.Longitude, kCoordinateFieldSize);
        key.assign(placeText);
        if (auto row = table.locate(fPlace, zel::Value{key})) {
          if (!latitude.empty()) setText(table, *row, fLatitude, latitude);
          if (!longitude.empty()) setText(table, *row, fLongitude, longitude);
        } else {
          const std::size_t r = table.appendRecord();
          setText(table, r, fPlace, placeText);
          setText(table, r, fLatitude, latitude);
          setText(table, r, fLongitude, longitude);
        }
      }
    } catch (const std::exception&) {
      zel::ui().message(owner, zel::MsgType::Information,
                        tr("Error in row: ") + QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(i))));
      zel::ui().message(owner, zel::MsgType::Information, tr("Data: ") + zel::toQString(line));
    }
  }

  zel::saveTableToFile(table, target.Table_File, target.Format);
  if (progress) progress->Processing_Done(lines.size(), individuals, places);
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
