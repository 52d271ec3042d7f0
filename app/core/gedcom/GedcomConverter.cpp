#include "app/core/gedcom/GedcomConverter.h"

#include "app/core/data/PlaceTables.h"
#include "app/core/data/Globals.h"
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

constexpr std::string_view CRLF = "\r\n";
constexpr std::string_view Place_Tag = " PLAC ";
constexpr std::string_view Trailer = "0 TRLR";

std::runtime_error File_Error(const char* what, const std::string& fileName, int err) {
  return std::runtime_error(std::string(what) + " \"" + fileName + "\": " + std::strerror(err));
}

// Reads the source in large blocks through one buffer, converts it and writes the
// destination through one output buffer.
void Convert_File(TGEDCOM_Converter& converter, const std::string& sourceFile, const std::string& destination) {
  constexpr std::size_t Block = 4u << 20;
  int fd = ::open(sourceFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw File_Error("Cannot open file", sourceFile, errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  // An earlier file of that name stays as it was until the run has succeeded.
  zel::AtomicFileWriter out;
  out.open(destination);
  // Unchanged bytes go from the read buffer straight to the destination; only the lines the
  // conversion makes are gathered in the converter's output.
  converter.Set_Direct_Output(true);
  converter.Begin();
  converter.Output().reserve(Block / 2);
  std::vector<std::string_view> pieces;
  std::unique_ptr<char[]> buffer(new char[Block]);
  std::size_t capacity = Block, used = 0;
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
      throw File_Error("Cannot read file", sourceFile, errno);
    }
    end = n == 0;
    used += static_cast<std::size_t>(n);
    std::size_t done = converter.Process(std::string_view(buffer.get(), used), end);
    const std::string& made = converter.Output();
    pieces.clear();
    for (const TGEDCOM_Converter::TPiece& piece : converter.Pieces())
      pieces.emplace_back(piece.source ? piece.source : made.data() + piece.offset, piece.size);
    out.writePieces(pieces.data(), pieces.size());
    converter.Clear_Pieces();
    std::memmove(buffer.get(), buffer.get() + done, used - done);
    used -= done;
  }
  out.commit();
}

// The level with which a place line begins (leading blanks ignored), or -1.
long long Line_Level(std::string_view line) {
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
bool Is_Ascii(std::string_view text) {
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

std::string Convert_Format_Name(std::uint8_t format) { return format < 5 ? Format_Names[format] : std::string(); }

namespace {
std::string Lettered(std::string_view value, bool prefix, char positive, char negative) {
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

std::string Lettered_Latitude(std::string_view value, bool prefix) { return Lettered(value, prefix, 'N', 'S'); }
std::string Lettered_Longitude(std::string_view value, bool prefix) { return Lettered(value, prefix, 'E', 'W'); }

void Place_Case_Key(std::string_view placeText, std::string& key) {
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
TPlace_Finder Table_Finder(const zel::MemTable& table, const char* placeField, const char* idField,
                           const char* latField, const char* lngField, const char* zoomField,
                           const char* levelField, const char* notesField) {
  int fPlace = table.field(placeField), fId = table.field(idField), fLat = table.field(latField),
      fLng = table.field(lngField);
  int fZoom = zoomField ? table.field(zoomField) : -1;
  int fLevel = levelField ? table.field(levelField) : -1;
  int fNotes = notesField ? table.field(notesField) : -1;
  return [&table, fPlace, fId, fLat, fLng, fZoom, fLevel, fNotes](const std::string& text, TConvert_Place& row) {
    auto r = table.locate(fPlace, zel::Value(text));
    if (!r) return false;
    row.ID = table.asString(*r, fId);
    row.Name = table.asString(*r, fPlace);
    row.Latitude = table.asString(*r, fLat);
    row.Longitude = table.asString(*r, fLng);
    row.Zoom = fZoom >= 0 ? table.asString(*r, fZoom) : std::string();
    row.Placelevel = fLevel >= 0 ? table.asString(*r, fLevel) : std::string();
    row.Notes = fNotes >= 0 ? table.asString(*r, fNotes) : std::string();
    return true;
  };
}
}  // namespace

TPlace_Finder Own_Table_Finder(const zel::MemTable& table) {
  return Table_Finder(table, "GEDCOM_PLAC", "ID", "latitude", "longitude", nullptr, nullptr, nullptr);
}

TPlace_Finder TNG_Table_Finder(const zel::MemTable& table) {
  return Table_Finder(table, "Ort", "ID", "LAT", "LNG", "Zoom", "Ortsebene", "Notiz");
}

// ---------------------------------------------------------------------------------------

TGEDCOM_Converter::TGEDCOM_Converter(std::uint8_t format, TPlace_Finder finder, TConvert_Log log)
    : Format(format), FormatName(Convert_Format_Name(format)), Finder(std::move(finder)), Log(std::move(log)) {}

void TGEDCOM_Converter::Append_Line(std::string& to, std::string_view line) {
  to += line;
  to += CRLF;
}

void TGEDCOM_Converter::Append_Level_Line(std::string& to, long long level, std::string_view rest,
                                          std::string_view value) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, level);
  to.append(digits, r.ptr);
  to += rest;
  to += value;
  to += CRLF;
}

void TGEDCOM_Converter::Begin() {
  OutputLines.clear();
  RecordLines.clear();
  SeenKeys.Clear();
  SeenPlaces.clear();
  PlaceTextKeys.Clear();
  PlaceTexts.clear();
  pendingRecords_ = 0;
  pieces_.clear();
  generatedFrom_ = 0;
  Marker = " ZV_" + FormatName;
  inHead_ = false;
  inGedc_ = false;
  row_ = 0;
}

void TGEDCOM_Converter::Convert(std::string_view source) {
  Begin();
  OutputLines.reserve(source.size() + source.size() / 4 + 4096);
  Process(source, true);
}

std::size_t TGEDCOM_Converter::Process(std::string_view data, bool last) {
  const char* const begin = data.data();
  const std::size_t size = data.size();
  // Lines that end with CR LF and need no change are copied in runs: `span` is where the
  // current run of such lines starts.
  std::size_t span = 0;
  auto flush = [&](std::size_t upTo) {
    if (direct_) {
      if (upTo > span) {
        Close_Generated();
        if (!pieces_.empty() && pieces_.back().source && pieces_.back().source + pieces_.back().size == begin + span)
          pieces_.back().size += upTo - span;
        else
          pieces_.push_back({begin + span, 0, upTo - span});
      }
    } else {
      OutputLines.append(begin + span, upTo - span);
    }
    span = upTo;
  };
  // Next " PLAC " at or after the current line, found once per occurrence: the "P" with
  // memchr, the rest compared.
  auto searchPlace = [&](std::size_t from) -> std::size_t {
    std::size_t at = from + 1;
    while (at + Place_Tag.size() - 1 <= size) {
      const char* p = static_cast<const char*>(std::memchr(begin + at, 'P', size - at - (Place_Tag.size() - 1) + 1));
      if (!p) break;
      const std::size_t hit = static_cast<std::size_t>(p - begin) - 1;
      if (std::memcmp(begin + hit, Place_Tag.data(), Place_Tag.size()) == 0) return hit;
      at = static_cast<std::size_t>(p - begin) + 1;
    }
    return size;
  };
  // The end of the line at `from` (its CR or LF) and the start of the next one; false when
  // the data may not hold the whole line end yet.
  auto lineAt = [&](std::size_t from, std::size_t& lineEnd, std::size_t& next, bool& crlf) {
    const char* e = Find_Line_End(begin + from, begin + size);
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
    const bool isPlace = nextPlace + Place_Tag.size() <= lineEnd;
    long long level = -1;
    bool ownMap = false;
    if (isPlace) {
      level = Line_Level(line);
      if (level < 0)
        throw std::runtime_error(zel::fromQString(
            tr("Row %1: the place line does not begin with a level number: %2")
                .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(row_))),
                     zel::toQString(line))));
      if (Format == Format_551 && Finder) {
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
            const TGEDCOM_Line_Parts parts = Split_GEDCOM_Line(below);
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
        const TGEDCOM_Line_Parts parts = Split_GEDCOM_Line(line.substr(k - pos));
        if (parts.level == 0) {
          inHead_ = Is_Tag(parts.tag, "HEAD");
          inGedc_ = false;
        } else if (inHead_ && parts.level == 1) {
          inGedc_ = Is_Tag(parts.tag, "GEDC");
        } else if (inHead_ && parts.level == 2 && inGedc_) {
          isMarked = Is_Tag(parts.tag, "VERS");
        }
      }
    }

    if (line == Trailer) {
      flush(pos);
      OutputLines += RecordLines;
      RecordLines.clear();
      pendingRecords_ = 0;
      if (!crlf) {
        Append_Line(OutputLines, line);
        span = next;
      }
    } else if (isMarked || !crlf) {
      flush(pos);
      OutputLines += line;
      if (isMarked) OutputLines += Marker;
      OutputLines += CRLF;
      span = next;
    }
    if (isPlace && Finder) {
      flush(next > span ? next : span);  // the place line itself, then what follows it
      Handle_Place(Place_Text_Of(line.substr(nextPlace - pos + Place_Tag.size())), level, ownMap);
    }
    ++row_;
    pos = next;
  }
  flush(pos);
  if (direct_) Close_Generated();
  return pos;
}

void TGEDCOM_Converter::Close_Generated() {
  if (OutputLines.size() > generatedFrom_) {
    pieces_.push_back({nullptr, generatedFrom_, OutputLines.size() - generatedFrom_});
    generatedFrom_ = OutputLines.size();
  }
}

std::uint32_t TGEDCOM_Converter::TText_Index::Find_Or_Add(std::string_view text, bool& added) {
  const std::uint64_t hash = zel::hashText(text);
  if (!slots_.empty()) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const TSlot& s = slots_[i];
      if (s.hash == 0) break;
      if (s.hash == hash && s.size == text.size() && std::memcmp(texts_.data() + s.offset, text.data(), text.size()) == 0) {
        added = false;
        return s.number;
      }
    }
  }
  added = true;
  if ((static_cast<std::size_t>(count_) + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(hash) & mask;
  while (slots_[i].hash != 0) i = (i + 1) & mask;
  slots_[i] = TSlot{hash, texts_.size(), static_cast<std::uint32_t>(text.size()), count_};
  texts_.append(text);
  return count_++;
}

void TGEDCOM_Converter::TText_Index::Grow() {
  std::vector<TSlot> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const TSlot& s : old) {
    if (s.hash == 0) continue;
    std::size_t i = static_cast<std::size_t>(s.hash) & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void TGEDCOM_Converter::TText_Index::Clear() {
  std::vector<TSlot>().swap(slots_);
  std::string().swap(texts_);
  count_ = 0;
}

void TGEDCOM_Converter::Handle_Place(std::string_view placeText, long long level, bool ownMap) {
  if (placeText.size() > 0xFFFFFFFFu) throw std::runtime_error("Place text too long");
  bool added = false;
  const std::uint32_t number = PlaceTextKeys.Find_Or_Add(placeText, added);
  if (added) {
    PlaceTexts.emplace_back();
    if (Format != Format_551) {
      Place_Case_Key(placeText, keyBuffer_);
      bool newKey = false;
      PlaceTexts.back().seen = SeenKeys.Find_Or_Add(keyBuffer_, newKey);
      if (newKey) SeenPlaces.emplace_back();
    }
  }
  TPlace_Text& text = PlaceTexts[number];
  TSeen* seen = Format != Format_551 ? &SeenPlaces[text.seen] : nullptr;
  if (seen && seen->seen) {
    // Later meeting: only EL points to the record again.
    if (Format == Format_EL) Append_Pointer(level, seen->id);
    return;
  }
  if (!text.lookedUp) {
    text.lookedUp = true;
    auto row = std::make_unique<TConvert_Place>();
    // A text longer than the place field may stand cut in a table of an earlier load.
    if (Finder && (Finder(std::string(placeText), *row) ||
                   (placeText.size() > Place_Field_Size &&
                    Finder(std::string(Cut_To_Field_Size(placeText, Place_Field_Size)), *row)))) {
      // Coordinates in the lettered form of the format, made once per place text.
      const bool prefix = Format != Format_EL;
      row->Latitude = Lettered_Latitude(row->Latitude, prefix);
      row->Longitude = Lettered_Longitude(row->Longitude, prefix);
      text.row = std::move(row);
    }
  }
  if (!text.row) return;
  const TConvert_Place& row = *text.row;
  if (PlaceLog)
    PlaceLog(placeText);
  else if (Log)
    Log("> " + zel::toQString(placeText));
  if (seen) {
    seen->seen = true;
    seen->id = row.ID;
  }
  const std::string& lat = row.Latitude;
  const std::string& lng = row.Longitude;
  switch (Format) {
    case Format_EL:
      Add_EL_Location(row.ID, row.Name, lat, lng, level);
      break;
    case Format_551:
      // One MAP per place: a place with a MAP of its own keeps it.
      if (!ownMap) Add_551_Map(lat, lng, level);
      break;
    case Format_PLAC_DEFN:
    case Format_TNG:
      Add_PLAC_DEFN_Record(std::string(placeText), lat, lng, row.Zoom, row.Placelevel, row.Notes);
      break;
    default:
      break;
  }
}

void TGEDCOM_Converter::Append_Pointer(long long level, std::string_view id) {
  char digits[24];
  auto r = std::to_chars(digits, digits + sizeof digits, level + 1);
  OutputLines.append(digits, r.ptr);
  OutputLines += " _LOC @P";
  OutputLines += id;
  OutputLines += "@\r\n";
}

void TGEDCOM_Converter::Add_EL_Location(const std::string& id, const std::string& name,
                                        const std::string& latitude, const std::string& longitude,
                                        long long level) {
  Append_Line(RecordLines, "0 @P" + id + "@ _LOC");
  Append_Line(RecordLines, "1 NAME " + name);
  if (!latitude.empty() && !longitude.empty()) {
    Append_Line(RecordLines, "1 MAP " + latitude + " " + longitude);
    Append_Line(RecordLines, "2 TYPE DEGREE");
  }
  ++pendingRecords_;
  Append_Pointer(level, id);
}

void TGEDCOM_Converter::Add_551_Map(const std::string& latitude, const std::string& longitude, long long level) {
  if (latitude.empty() || longitude.empty()) return;
  Append_Level_Line(OutputLines, level + 1, " MAP");
  Append_Level_Line(OutputLines, level + 2, " LATI ", latitude);
  Append_Level_Line(OutputLines, level + 2, " LONG ", longitude);
}

void TGEDCOM_Converter::Add_PLAC_DEFN_Record(const std::string& placeText, const std::string& latitude,
                                             const std::string& longitude, const std::string& zoom,
                                             const std::string& placelevel, const std::string& notes) {
  Append_Line(RecordLines, "0 _PLAC_DEFN");
  Append_Line(RecordLines, "1 PLAC " + placeText);
  if (!latitude.empty() && !longitude.empty()) {
    Append_Line(RecordLines, "2 MAP");
    Append_Line(RecordLines, "3 LATI " + latitude);
    Append_Line(RecordLines, "3 LONG " + longitude);
  }
  if (Format == Format_TNG) {
    Append_Line(RecordLines, "2 _TNG");
    Append_Line(RecordLines, "3 ZOOM " + zoom);
    Append_Line(RecordLines, "3 PLACELEVEL " + placelevel);
    Append_Line(RecordLines, "3 NOTES " + notes);
  }
  ++pendingRecords_;
}

// ---------------------------------------------------------------------------------------

std::string Destination_File_Name(const std::string& sourceFile, const std::string& destinationFile,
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

std::string Conversion_Destination(const std::string& sourceFile, const std::string& destinationFile,
                                   std::uint8_t format) {
  if (!destinationFile.empty()) {
    std::error_code ec;
    const std::filesystem::path chosen(destinationFile);
    const std::filesystem::path folder = chosen.has_parent_path() ? chosen.parent_path() : std::filesystem::path(".");
    if (chosen.has_filename() && !std::filesystem::is_directory(chosen, ec) &&
        std::filesystem::is_directory(folder, ec))
      return destinationFile;
  }
  return Destination_File_Name(sourceFile, destinationFile, "_" + Convert_Format_Name(format));
}

bool Same_File(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

void Show_Closing_Message(const std::string& destination, const QString& warning) {
  if (warning.isEmpty()) {
    zel::ui().message(nullptr, zel::MsgType::Information,
                      tr("Successfully finished!") + "\n\n(" + zel::toQString(destination) + ")");
  } else {
    zel::ui().message(nullptr, zel::MsgType::Warning,
                      tr("Finished, but the destination file is not complete!") + "\n\n" + warning + "\n\n(" +
                          zel::toQString(destination) + ")");
  }
}

int Convert_GEDCOM(const TConvert_Parameters& P, const TConvert_Sources& S) {
  TStatus_Sink* memo = P.StatusMemo;
  auto log = [memo](const QString& line) { Status_Line(memo, line); };

  if (!zel::fileExists(P.SourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error, tr("GEDCOM 5.5 file not exists!"));
    return Convert_Source_Missing;
  }
  const std::string destination = Conversion_Destination(P.SourceFile, P.DestinationFile, P.Format);
  if (Same_File(destination, P.SourceFile)) {
    zel::ui().message(nullptr, zel::MsgType::Error,
                      tr("The destination file is the GEDCOM 5.5 file itself! Please choose another "
                         "destination file.") +
                          "\n\n(" + zel::toQString(destination) + ")");
    return Convert_Destination_Is_Source;
  }
  if (memo) memo->Clear();

  TPlace_Finder finder;
  if (P.PlaceSource == 0) {
    if (!S.Own_Table) throw std::logic_error("Convert_GEDCOM: the place table is not available");
    zel::MemTable& table = *S.Own_Table;
    log(tr("Places loading ..."));
    if (!table.active() && table.fieldCount() > 0) table.open();
    table.emptyTable();
    const std::string& file = S.Own_Table_File;
    if (zel::fileExists(file)) zel::loadTableFromFile(table, file, S.ownTableFormat);
    log(tr("Places loaded"));
    log(tr("Start converting"));
    finder = Own_Table_Finder(table);
  } else if (P.PlaceSource == 1) {
    if (memo) memo->keepResponsive();
    if (!S.TNG_Table) throw std::logic_error("Convert_GEDCOM: the TNG places' table is not available");
    zel::MemTable& table = *S.TNG_Table;
    if (S.TNG_Mode == TTNG_Places_Mode::Local_File) {
      if (!zel::fileExists(P.TNGPlacesFile)) {
        zel::ui().message(nullptr, zel::MsgType::Error, tr("Places not exists!"));
        return Convert_TNG_Places_Missing;
      }
    }
    // Over FTP or SQL the places go to the named file, or to the sources' default file when
    // none is named.
    TConvert_Parameters fetched = P;
    if (S.TNG_Mode != TTNG_Places_Mode::Local_File && fetched.TNGPlacesFile.empty())
      fetched.TNGPlacesFile = S.tngPlacesDefaultFile;
    if (S.TNG_Mode != TTNG_Places_Mode::Local_File && S.TNG_Fetch) S.TNG_Fetch(fetched);
    Load_T_Places(table, fetched.TNGPlacesFile, memo);
    log(tr("Start converting"));
    finder = TNG_Table_Finder(table);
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
    if (memo) memo->Add_Lines_Utf8(batch);
    batch.clear();
    sinceFlush.restart();
  };
  TGEDCOM_Converter converter(P.Format, finder, TConvert_Log());
  if (memo)
    converter.Set_Place_Log([&](std::string_view placeText) {
      if (!batch.empty()) batch += '\n';
      batch += "> ";
      if (Is_Ascii(placeText) || zel::isValidUtf8(placeText))
        batch += placeText;
      else
        batch += zel::toUtf8(placeText);
      if (sinceFlush.elapsed() >= 50) flushBatch();
    });
  try {
    Convert_File(converter, P.SourceFile, destination);
  } catch (...) {
    flushBatch();
    throw;
  }
  flushBatch();
  log(tr("End converting"));
  log(tr("Destination file saving ..."));
  log(tr("Destination file saved"));

  QString warning;
  if (converter.Unwritten_Records() > 0) {
    warning = tr("%1 place records are missing: no line \"0 TRLR\" follows their places.")
                  .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(converter.Unwritten_Records()))));
    log(warning);
  }
  Show_Closing_Message(destination, warning);
  return Convert_Done;
}

TConvert_Parameters Convert_Parameters_From(const TConvert_Window_State& state, TStatus_Sink* status) {
  TConvert_Parameters P;
  P.SourceFile = state.GEDCOM_File;
  P.DestinationFile = state.Destination_File;
  if (state.Format_EL) P.Format = Format_EL;
  if (state.Format_551) P.Format = Format_551;
  if (state.Format_PLAC_DEFN) P.Format = Format_PLAC_DEFN;
  if (state.Format_TNG) P.Format = Format_TNG;
  P.PlaceSource = static_cast<std::uint8_t>(state.Places_Page < 0 ? 255 : state.Places_Page);
  P.TNGPlacesFile = state.TNG_Places_File;
  P.StatusMemo = status;
  return P;
}
