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
#include "platform/UiService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_ConvertU", text); }

constexpr std::string_view Crlf = "\r\n";
constexpr std::string_view PlaceTag = " PLAC ";
constexpr std::string_view Trailer = "0 TRLR";

std::runtime_error fileError(const char* what, const std::string& fileName, int err) {
  return std::runtime_error(std::string(what) + " \"" + fileName + "\": " + std::strerror(err));
}

// Reads the source in large blocks through one buffer, converts it and writes the
// destination through one output buffer.
void convertFile(GedcomConverter& converter, const std::string& sourceFile, const std::string& destination) {
  constexpr std::size_t block = 4u << 20;
  int fd = ::open(sourceFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fileError("Cannot open file", sourceFile, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  // An earlier file of that name stays as it was until the run has succeeded.
  zel::AtomicFileWriter out;
  out.open(destination);
  // Unchanged bytes go from the read buffer straight to the destination; only the lines the
  // conversion makes are gathered in the converter's output.
  converter.setDirectOutput(true);
  converter.begin();
  converter.output().reserve(block / 2);
  std::vector<std::string_view> pieces;
  std::unique_ptr<char[]> buffer(new char[block]);
  std::size_t capacity = block, used = 0;
  bool end = false;
  while (!end) {
    if (used == capacity) {  // one line longer than the buffer
      std::unique_ptr<char[]> bigger(new char[capacity * 2]);
      std::memcpy(bigger.get(), buffer.get(), used);
      buffer = std::move(bigger);
      capacity *= 2;
    }
    ssize_t n = ::read(fd, buffer.get() + used, capacity - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fileError("Cannot read file", sourceFile, errno);
    }
    end = n == 0;
    used += static_cast<std::size_t>(n);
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
  out.commit();
}

// The level with which a place line begins (leading blanks ignored), or -1.
long long lineLevel(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
  std::size_t start = i;
  long long level = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    if (i - start >= 9) return -1;  // far beyond any real level
    level = level * 10 + (line[i] - '0');
    ++i;
  }
  if (i == start) return -1;
  if (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') return -1;  // "2x PLAC" is no level
  return level;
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

std::string convertFormatName(std::uint8_t format) { return format < 5 ? FormatNames[format] : std::string(); }

namespace {
std::string lettered(std::string_view value, bool prefix, char positive, char negative) {
  if (value.empty()) return {};
  std::string r;
  r.reserve(value.size() + 1);
  char letter = positive;
  if (value.front() == '-') {
    letter = negative;
    value.remove_prefix(1);
  }
  if (prefix) r += letter;
  r += value;
  if (!prefix) r += letter;
  return r;
}
}  // namespace

std::string letteredLatitude(std::string_view value, bool prefix) { return lettered(value, prefix, 'N', 'S'); }
std::string letteredLongitude(std::string_view value, bool prefix) { return lettered(value, prefix, 'E', 'W'); }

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
// A coordinate of a table as it is written: empty, or a number within its range
// (zel::readCoordinate throws for any other text, so that none reaches the destination).
std::string checkedCoordinate(std::string text, zel::CoordinateAxis axis) {
  if (!text.empty()) zel::readCoordinate(text, axis);
  return text;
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
    row.latitude = checkedCoordinate(table.asString(*r, fLat), zel::CoordinateAxis::Latitude);
    row.longitude = checkedCoordinate(table.asString(*r, fLng), zel::CoordinateAxis::Longitude);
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

GedcomConverter::GedcomConverter(std::uint8_t format, PlaceFinder finder, ConvertLog log)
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

void GedcomConverter::begin() {
  outputLines_.clear();
  recordLines_.clear();
  seenKeys_.clear();
  seenPlaces_.clear();
  placeTextKeys_.clear();
  placeTexts_.clear();
  pendingRecords_ = 0;
  pieces_.clear();
  generatedFrom_ = 0;
  marker_ = " ZV_" + formatName_;
  inHead_ = false;
  inGedc_ = false;
  row_ = 0;
}

void GedcomConverter::convert(std::string_view source) {
  begin();
  outputLines_.reserve(source.size() + source.size() / 4 + 4096);
  process(source, true);
}

std::size_t GedcomConverter::process(std::string_view data, bool last) {
  const char* const begin = data.data();
  const std::size_t size = data.size();
  // Lines that end with CR LF and need no change are copied in runs: `span` is where the
  // current run of such lines starts.
  std::size_t span = 0;
  auto flush = [&](std::size_t upTo) {
    if (direct_) {
      if (upTo > span) {
        closeGenerated();
        if (!pieces_.empty() && pieces_.back().source && pieces_.back().source + pieces_.back().size == begin + span)
          pieces_.back().size += upTo - span;
        else
          pieces_.push_back({begin + span, 0, upTo - span});
      }
    } else {
      outputLines_.append(begin + span, upTo - span);
    }
    span = upTo;
  };
  // Next " PLAC " at or after the current line, found once per occurrence: the "P" with
  // memchr, the rest compared.
  auto searchPlace = [&](std::size_t from) -> std::size_t {
    std::size_t at = from + 1;
    while (at + PlaceTag.size() - 1 <= size) {
      const char* p = static_cast<const char*>(std::memchr(begin + at, 'P', size - at - (PlaceTag.size() - 1) + 1));
      if (!p) break;
      const std::size_t hit = static_cast<std::size_t>(p - begin) - 1;
      if (std::memcmp(begin + hit, PlaceTag.data(), PlaceTag.size()) == 0) return hit;
      at = static_cast<std::size_t>(p - begin) + 1;
    }
    return size;
  };
  // The end of the line at `from` (its CR or LF) and the start of the next one; false when
  // the data may not hold the whole line end yet.
  auto lineAt = [&](std::size_t from, std::size_t& lineEnd, std::size_t& next, bool& crlf) {
    const char* e = findLineEnd(begin + from, begin + size);
    lineEnd = static_cast<std::size_t>(e - begin);
    crlf = false;
    if (lineEnd == size) {
      if (!last) return false;
      next = size;
    } else if (*e == '\r') {
      if (lineEnd + 1 == size && !last) return false;
      crlf = lineEnd + 1 < size && e[1] == '\n';
      next = crlf ? lineEnd + 2 : lineEnd + 1;
    } else {
      next = lineEnd + 1;
    }
    return true;
  };
  std::size_t nextPlace = searchPlace(0);
  std::size_t pos = 0;
  while (pos < size) {
    std::size_t lineEnd, next;
    bool crlf;
    if (!lineAt(pos, lineEnd, next, crlf)) break;
    const std::string_view line(begin + pos, lineEnd - pos);

    if (nextPlace < pos) nextPlace = searchPlace(pos);
    const bool isPlace = nextPlace + PlaceTag.size() <= lineEnd;
    long long level = -1;
    bool ownMap = false;
    if (isPlace) {
      level = lineLevel(line);
      if (level < 0)
        throw std::runtime_error(zel::fromQString(
            tr("Row %1: the place line does not begin with a level number: %2")
                .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(row_))), zel::toQString(line))));
      if (format_ == Format551 && finder_) {
        // Whether the place has a MAP structure of its own: the lines below it, up to the
        // next line of its level or above, must be in the data.
        bool complete = false;
        for (std::size_t at = next; !complete;) {
          if (at >= size) {
            complete = last;
            break;
          }
          std::size_t end2, next2;
          bool crlf2;
          if (!lineAt(at, end2, next2, crlf2)) break;
          const std::string_view below = zel::trimmed(std::string_view(begin + at, end2 - at));
          if (!below.empty()) {
            const GedcomLineParts parts = splitGedcomLine(below);
            if (parts.level <= level) {
              complete = true;
              break;
            }
            if (parts.level == level + 1 && parts.tag == "MAP") ownMap = true;
          }
          at = next2;
        }
        if (!complete) break;  // the line waits for the next block
      }
    }

    // The format marker: on the VERS line of the GEDC structure in the header record.
    bool isMarked = false;
    {
      std::size_t k = pos;
      if (row_ == 0 && line.substr(0, 3) == "\xEF\xBB\xBF") k += 3;  // UTF-8 byte order mark
      while (k < lineEnd && static_cast<unsigned char>(begin[k]) <= ' ') ++k;
      if (inHead_ || (k < lineEnd && begin[k] == '0')) {
        const GedcomLineParts parts = splitGedcomLine(line.substr(k - pos));
        if (parts.level == 0) {
          inHead_ = isTag(parts.tag, "HEAD");
          inGedc_ = false;
        } else if (inHead_ && parts.level == 1) {
          inGedc_ = isTag(parts.tag, "GEDC");
        } else if (inHead_ && parts.level == 2 && inGedc_) {
          isMarked = isTag(parts.tag, "VERS");
        }
      }
    }

    if (line == Trailer) {
      flush(pos);
      outputLines_ += recordLines_;
      recordLines_.clear();
      pendingRecords_ = 0;
      if (!crlf) {
        appendLine(outputLines_, line);
        span = next;
      }
    } else if (isMarked || !crlf) {
      flush(pos);
      outputLines_ += line;
      if (isMarked) outputLines_ += marker_;
      outputLines_ += Crlf;
      span = next;
    }
    if (isPlace && finder_) {
      flush(next > span ? next : span);  // the place line itself, then what follows it
      handlePlace(placeTextOf(line.substr(nextPlace - pos + PlaceTag.size())), level, ownMap);
    }
    ++row_;
    pos = next;
  }
  flush(pos);
  if (direct_) closeGenerated();
  return pos;
}

void GedcomConverter::closeGenerated() {
  if (outputLines_.size() > generatedFrom_) {
    pieces_.push_back({nullptr, generatedFrom_, outputLines_.size() - generatedFrom_});
    generatedFrom_ = outputLines_.size();
  }
}

std::uint32_t GedcomConverter::TextIndex::findOrAdd(std::string_view text, bool& added) {
  const std::uint64_t hash = zel::hashText(text);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.hash == 0) break;
      if (s.hash == hash && s.size == text.size() &&
          std::memcmp(texts_.data() + s.offset, text.data(), text.size()) == 0) {
        added = false;
        return s.number;
      }
    }
  }
  added = true;
  if ((static_cast<std::size_t>(count_) + 1) * 2 > slots_.size()) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i].hash != 0) i = (i + 1) & mask;
  slots_[i] = Slot{hash, texts_.size(), static_cast<std::uint32_t>(text.size()), count_};
  texts_.append(text);
  return count_++;
}

void GedcomConverter::TextIndex::grow() {
  std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.hash == 0) continue;
    std::size_t i = static_cast<std::size_t>(s.hash) & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void GedcomConverter::TextIndex::clear() {
  std::vector<Slot>().swap(slots_);
  std::string().swap(texts_);
  count_ = 0;
}

void GedcomConverter::handlePlace(std::string_view placeText, long long level, bool ownMap) {
  if (placeText.size() > 0xFFFFFFFFu) throw std::runtime_error("Place text too long");
  bool added = false;
  const std::uint32_t number = placeTextKeys_.findOrAdd(placeText, added);
  if (added) {
    placeTexts_.emplace_back();
    if (format_ != Format551) {
      placeCaseKey(placeText, keyBuffer_);
      bool newKey = false;
      placeTexts_.back().seen = seenKeys_.findOrAdd(keyBuffer_, newKey);
      if (newKey) seenPlaces_.emplace_back();
    }
  }
  PlaceText& text = placeTexts_[number];
  Seen* seen = format_ != Format551 ? &seenPlaces_[text.seen] : nullptr;
  if (seen && seen->seen) {
    // Later meeting: only EL points to the record again.
    if (format_ == FormatEl) appendPointer(level, seen->id);
    return;
  }
  if (!text.lookedUp) {
    text.lookedUp = true;
    auto row = std::make_unique<ConvertPlace>();
    // A text longer than the place field may stand cut in a table of an earlier load.
    if (finder_ && (finder_(std::string(placeText), *row) ||
                    (placeText.size() > PlaceFieldSize &&
                     finder_(std::string(cutToFieldSize(placeText, PlaceFieldSize)), *row)))) {
      // Coordinates in the lettered form of the format, made once per place text.
      const bool prefix = format_ != FormatEl;
      row->latitude = letteredLatitude(row->latitude, prefix);
      row->longitude = letteredLongitude(row->longitude, prefix);
      text.row = std::move(row);
    }
  }
  if (!text.row) return;
  const ConvertPlace& row = *text.row;
  if (placeLog_)
    placeLog_(placeText);
  else if (log_)
    log_("> " + zel::toQString(placeText));
  if (seen) {
    seen->seen = true;
    seen->id = row.id;
  }
  const std::string& lat = row.latitude;
  const std::string& lng = row.longitude;
  switch (format_) {
    case FormatEl:
      addElLocation(row.id, row.name, lat, lng, level);
      break;
    case Format551:
      // One MAP per place: a place with a MAP of its own keeps it.
      if (!ownMap) add551Map(lat, lng, level);
      break;
    case FormatPlacDefn:
    case FormatTng:
      addPlacDefnRecord(std::string(placeText), lat, lng, row.zoom, row.placelevel, row.notes);
      break;
    default:
      break;
  }
}

void GedcomConverter::appendPointer(long long level, std::string_view id) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, level + 1);
  outputLines_.append(digits, r.ptr);
  outputLines_ += " _LOC @P";
  outputLines_ += id;
  outputLines_ += "@\r\n";
}

void GedcomConverter::addElLocation(const std::string& id, const std::string& name, const std::string& latitude,
                                    const std::string& longitude, long long level) {
  appendLine(recordLines_, "0 @P" + id + "@ _LOC");
  appendLine(recordLines_, "1 NAME " + name);
  if (!latitude.empty() && !longitude.empty()) {
    appendLine(recordLines_, "1 MAP " + latitude + " " + longitude);
    appendLine(recordLines_, "2 TYPE DEGREE");
  }
  ++pendingRecords_;
  appendPointer(level, id);
}

void GedcomConverter::add551Map(const std::string& latitude, const std::string& longitude, long long level) {
  if (latitude.empty() || longitude.empty()) return;
  appendLevelLine(outputLines_, level + 1, " MAP");
  appendLevelLine(outputLines_, level + 2, " LATI ", latitude);
  appendLevelLine(outputLines_, level + 2, " LONG ", longitude);
}

void GedcomConverter::addPlacDefnRecord(const std::string& placeText, const std::string& latitude,
                                        const std::string& longitude, const std::string& zoom,
                                        const std::string& placelevel, const std::string& notes) {
  appendLine(recordLines_, "0 _PLAC_DEFN");
  appendLine(recordLines_, "1 PLAC " + placeText);
  if (!latitude.empty() && !longitude.empty()) {
    appendLine(recordLines_, "2 MAP");
    appendLine(recordLines_, "3 LATI " + latitude);
    appendLine(recordLines_, "3 LONG " + longitude);
  }
  if (format_ == FormatTng) {
    appendLine(recordLines_, "2 _TNG");
    appendLine(recordLines_, "3 ZOOM " + zoom);
    appendLine(recordLines_, "3 PLACELEVEL " + placelevel);
    appendLine(recordLines_, "3 NOTES " + notes);
  }
  ++pendingRecords_;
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
                                  std::uint8_t format) {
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

int convertGedcom(const ConvertParameters& p, const ConvertSources& s) {
  StatusSink* memo = p.statusMemo;
  auto log = [memo](const QString& line) { statusLine(memo, line); };

  if (!zel::fileExists(p.sourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("GEDCOM 5.5 file not exists!"));
    return ConvertSourceMissing;
  }
  const std::string destination = conversionDestination(p.sourceFile, p.destinationFile, p.format);
  if (sameFile(destination, p.sourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("The destination file is the GEDCOM 5.5 file itself! Please choose another "
                         "destination file.") +
                          "\n\n(" + zel::toQString(destination) + ")");
    return ConvertDestinationIsSource;
  }
  if (memo) memo->clear();

  PlaceFinder finder;
  if (p.placeSource == 0) {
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
  } else if (p.placeSource == 1) {
    if (memo) memo->keepResponsive();
    if (!s.tngTable) throw std::logic_error("Convert_GEDCOM: the TNG places' table is not available");
    zel::MemTable& table = *s.tngTable;
    if (s.tngMode == TngPlacesMode::LocalFile) {
      if (!zel::fileExists(p.tngPlacesFile)) {
        zel::ui().message(nullptr, zel::MsgType::Error, tr("Places not exists!"));
        return ConvertTngPlacesMissing;
      }
    }
    // Over FTP or SQL the places go to the named file, or to the sources' default file when
    // none is named.
    ConvertParameters fetched = p;
    if (s.tngMode != TngPlacesMode::LocalFile && fetched.tngPlacesFile.empty())
      fetched.tngPlacesFile = s.tngPlacesDefaultFile;
    if (s.tngMode != TngPlacesMode::LocalFile && s.tngFetch) s.tngFetch(fetched);
    loadTPlaces(table, fetched.tngPlacesFile, memo);
    log(tr("Start converting"));
    finder = tngTableFinder(table);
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

  QString warning;
  if (converter.unwrittenRecords() > 0) {
    warning =
        tr("%1 place records are missing: no line \"0 TRLR\" follows their places.")
            .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(converter.unwrittenRecords()))));
    log(warning);
  }
  showClosingMessage(destination, warning);
  return ConvertDone;
}

ConvertParameters convertParametersFrom(const ConvertWindowState& state, StatusSink* status) {
  ConvertParameters p;
  p.sourceFile = state.gedcomFile;
  p.destinationFile = state.destinationFile;
  if (state.formatEl) p.format = FormatEl;
  if (state.format551) p.format = Format551;
  if (state.formatPlacDefn) p.format = FormatPlacDefn;
  if (state.formatTng) p.format = FormatTng;
  p.placeSource = static_cast<std::uint8_t>(state.placesPage < 0 ? 255 : state.placesPage);
  p.tngPlacesFile = state.tngPlacesFile;
  p.statusMemo = status;
  return p;
}
