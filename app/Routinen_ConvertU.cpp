/*
 * Converts a GEDCOM 5.5 file into a copy that carries place coordinates in one of several formats.
 * Convert_GEDCOM checks the source and destination files and fills a place table, either from the
 * program's own place file or from the TNG places. It wraps that table in a TPlace_Finder, reads
 * the whole source and hands it to TGEDCOM_Converter::Convert. Convert copies every line with CR
 * LF endings, marks the VERS line that follows a GEDC line with the format name, and asks the
 * finder about each PLAC line. It then writes MAP lines right below the place, or _LOC pointers
 * and place records that are held back in RecordLines until a "0 TRLR" line. Records that no
 * trailer follows are reported in the closing warning.
 */
#include "Routinen_ConvertU.h"

#include "DMU.h"
#include "GlobalsU.h"
#include "Routinen_GEDCOMU.h"
#include "Routinen_TNG_PlacesU.h"

#include <FileUtil.h>
#include <MemTable.h>
#include <Numbers.h>
#include <TextCodec.h>
#include <UiService.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_ConvertU", text); }

constexpr std::string_view CRLF = "\r\n";
constexpr std::string_view Place_Tag = " PLAC ";
constexpr std::string_view Trailer = "0 TRLR";

// Reads the whole file in large blocks into one buffer of its size.
std::string Read_Whole_File(const std::string& fileName) {
  int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
  struct stat st;
  std::string data;
  // Reserving the file size up front avoids regrowth; if fstat fails or reports zero, the loop
  // still grows the buffer as it reads.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  constexpr std::size_t Block = 1u << 20;
  std::size_t used = 0;
  for (;;) {
    // Keeps a full 1 MiB block free after the bytes read so far; the unused tail is cut off by the
    // final resize to the bytes actually read.
    if (data.size() < used + Block) data.resize(used + Block);
    ssize_t n = ::read(fd, data.data() + used, Block);
    if (n < 0) {
      // A read interrupted by a signal is retried instead of being reported as an error.
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(e));
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(used);
  return data;
}

// The level with which a place line begins (leading blanks ignored), or -1.
long long Line_Level(std::string_view line) {
  // Skips every byte up to and including the blank, so tabs and control characters before the
  // level are ignored too.
  std::size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= ' ') ++i;
  std::size_t start = i;
  long long level = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
    // More than nine digits returns -1, which also keeps level * 10 far from overflowing.
    if (i - start >= 9) return -1;  // far beyond any real level
    level = level * 10 + (line[i] - '0');
    ++i;
  }
  if (i == start) return -1;
  // A non-blank right after the digits means no level, so " 2 PLAC Ulm" gives 2 while "2x PLAC
  // Ulm" gives -1.
  if (i < line.size() && static_cast<unsigned char>(line[i]) > ' ') return -1;  // "2x PLAC" is no level
  return level;
}

bool Is_Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void Repaint() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QWidget* Owner_Of(QPlainTextEdit* memo) { return memo ? memo->window() : nullptr; }

}  // namespace

// Only format numbers below 5 index Format_Names; any other number gives an empty name.
std::string Convert_Format_Name(std::uint8_t format) { return format < 5 ? Format_Names[format] : std::string(); }

namespace {
// A leading '-' is dropped and selects the negative letter. "-12.5" as a latitude gives "S12.5"
// with prefix and "12.5S" without; "48.1" gives "N48.1". Empty stays empty, which callers use to
// detect a missing coordinate.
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

// Pure ASCII is lowered byte by byte; any other text is case-folded through QString and returned
// as UTF-8. Either way "Ulm" and "ULM" get the same key.
std::string Place_Case_Key(std::string_view placeText) {
  if (Is_Ascii(placeText)) return zel::lowerAscii(placeText);
  return zel::toQString(placeText).toCaseFolded().toUtf8().toStdString();
}

namespace {
TPlace_Finder Table_Finder(const zel::MemTable& table, const char* placeField, const char* idField,
                           const char* latField, const char* lngField, const char* zoomField,
                           const char* levelField, const char* notesField) {
  // Field numbers are looked up once when the finder is made rather than once per place. A null
  // optional field name becomes -1 and yields an empty string in the row.
  int fPlace = table.field(placeField), fId = table.field(idField), fLat = table.field(latField),
      fLng = table.field(lngField);
  int fZoom = zoomField ? table.field(zoomField) : -1;
  int fLevel = levelField ? table.field(levelField) : -1;
  int fNotes = notesField ? table.field(notesField) : -1;
  // The lambda keeps a reference to the table, so the table must stay alive for as long as the
  // finder is used.
  return [&table, fPlace, fId, fLat, fLng, fZoom, fLevel, fNotes](const std::string& text, TConvert_Place& row) {
    auto r = table.locate(fPlace, zel::Value(text));
    // When no record matches the place text, row is left untouched and the caller treats the place
    // as unknown.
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

// Writes the level in decimal followed by the rest, so level 3 with " MAP" gives "3 MAP".
void TGEDCOM_Converter::Append_Level_Line(std::string& to, long long level, std::string_view rest) {
  to += zel::formatInt(level);
  to += rest;
  to += CRLF;
}

void TGEDCOM_Converter::Convert(std::string_view source) {
  OutputLines.clear();
  // The output is usually a little larger than the source, so reserving somewhat more than its
  // size avoids repeated regrowth.
  OutputLines.reserve(source.size() + source.size() / 8 + 4096);
  RecordLines.clear();
  SeenPlaces.clear();
  // Resetting every collection and the counter lets the same converter convert another source.
  pendingRecords_ = 0;

  const std::string marker = " ZV_" + FormatName;
  const char* const begin = source.data();
  const std::size_t size = source.size();
  std::string_view previous;
  bool havePrevious = false;
  std::size_t pos = 0;
  std::size_t row = 0;
  while (pos < size) {
    // Next line end: LF, CR or CR LF.
    const char* lf = static_cast<const char*>(std::memchr(begin + pos, '\n', size - pos));
    std::size_t lineEnd = lf ? static_cast<std::size_t>(lf - begin) : size;
    // A CR is searched only before the next LF. In "a\r\nb" the LF is at 2 and the CR at 1, so the
    // line is "a" and the next line starts at 3. A lone CR ends a line as well.
    const char* cr = static_cast<const char*>(std::memchr(begin + pos, '\r', lineEnd - pos));
    std::size_t next;
    if (cr) {
      std::size_t c = static_cast<std::size_t>(cr - begin);
      next = (c + 1 < size && begin[c + 1] == '\n') ? c + 2 : c + 1;
      lineEnd = c;
    } else {
      next = lf ? lineEnd + 1 : size;
    }
    std::string_view line(begin + pos, lineEnd - pos);
    pos = next;

    // Only an exact "0 TRLR" matches; with blanks around it, the line is copied like any other.
    // The held-back records are written before the trailer so they stay inside the GEDCOM file.
    if (line == Trailer) {
      OutputLines += RecordLines;
      RecordLines.clear();
      pendingRecords_ = 0;
      Append_Line(OutputLines, line);
    } else {
      // Each line is copied before its place is handled, so MAP and _LOC lines land directly below
      // their PLAC line.
      OutputLines += line;
      if (havePrevious && line.find("VERS") != std::string_view::npos &&
          previous.find("GEDC") != std::string_view::npos)
        OutputLines += marker;
      OutputLines += CRLF;

      std::size_t p = line.find(Place_Tag);
      if (p != std::string_view::npos) {
        long long level = Line_Level(line);
        // The reported row counts from zero, since row starts at 0 for the first line.
        if (level < 0)
          throw std::runtime_error(zel::fromQString(
              tr("Row %1: the place line does not begin with a level number: %2")
                  .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(row))),
                       zel::toQString(line))));
        // The place text is everything after " PLAC ", including any trailing blanks, which then
        // become part of the lookup and of the key.
        Handle_Place(std::string(line.substr(p + Place_Tag.size())), level);
      }
    }
    previous = line;
    havePrevious = true;
    ++row;
  }
}

void TGEDCOM_Converter::Handle_Place(const std::string& placeText, long long level) {
  std::string key;
  // For every format but 551, each place is handled in full only once per conversion. The key
  // ignores case, so "Ulm" and "ULM" share one record.
  if (Format != Format_551) {
    key = Place_Case_Key(placeText);
    auto seen = SeenPlaces.find(key);
    if (seen != SeenPlaces.end()) {
      // Later meeting: only EL points to the record again.
      if (Format == Format_EL) Append_Level_Line(OutputLines, level + 1, " _LOC @P" + seen->second + "@");
      return;
    }
  }
  TConvert_Place row;
  // A place the finder does not know, or any place when there is no finder, is left as it stands
  // and is not remembered, so it is looked up again each time it occurs.
  if (!Finder || !Finder(placeText, row)) return;
  if (Log) Log("> " + zel::toQString(placeText));
  if (Format != Format_551) SeenPlaces.emplace(std::move(key), row.ID);
  // EL puts the letter after the number and the other formats before it: "-12.5" becomes "12.5S"
  // for EL and "S12.5" otherwise.
  const bool prefix = Format != Format_EL;
  std::string lat = Lettered_Latitude(row.Latitude, prefix);
  std::string lng = Lettered_Longitude(row.Longitude, prefix);
  switch (Format) {
    case Format_EL:
      Add_EL_Location(row.ID, row.Name, lat, lng, level);
      break;
    case Format_551:
      Add_551_Map(lat, lng, level);
      break;
    case Format_PLAC_DEFN:
    case Format_TNG:
      Add_PLAC_DEFN_Record(placeText, lat, lng, row.Zoom, row.Placelevel, row.Notes);
      break;
    default:
      break;
  }
}

void TGEDCOM_Converter::Add_EL_Location(const std::string& id, const std::string& name,
                                        const std::string& latitude, const std::string& longitude,
                                        long long level) {
  // The record goes to RecordLines, to be written before the trailer, while the pointer at level +
  // 1 goes into the output right below the PLAC line. A MAP structure is added only when both
  // coordinates are present.
  Append_Line(RecordLines, "0 @P" + id + "@ _LOC");
  Append_Line(RecordLines, "1 NAME " + name);
  if (!latitude.empty() && !longitude.empty()) {
    Append_Line(RecordLines, "1 MAP " + latitude + " " + longitude);
    Append_Line(RecordLines, "2 TYPE DEGREE");
  }
  ++pendingRecords_;
  Append_Level_Line(OutputLines, level + 1, " _LOC @P" + id + "@");
}

void TGEDCOM_Converter::Add_551_Map(const std::string& latitude, const std::string& longitude, long long level) {
  // Nothing is written unless both coordinates are present. For level 2 this writes "3 MAP", "4
  // LATI N48.1" and "4 LONG E9.9".
  if (latitude.empty() || longitude.empty()) return;
  Append_Level_Line(OutputLines, level + 1, " MAP");
  Append_Level_Line(OutputLines, level + 2, " LATI " + latitude);
  Append_Level_Line(OutputLines, level + 2, " LONG " + longitude);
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
  // The TNG block is written even when its fields are empty, which gives lines such as "3 ZOOM "
  // with no value.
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
  // A destination name is used only if that file already exists; otherwise the suffix goes before
  // the extension. With suffix "_S" and extension ".ged", "/a/TREE.GED" gives "/a/TREE_S.ged" and
  // "/a/tree" gives "/a/tree_S.ged".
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

bool Same_File(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Any filesystem error, including a destination that does not exist yet, counts as not the same
  // file.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

void Show_Closing_Message(QWidget* owner, const std::string& destination, const QString& warning) {
  if (warning.isEmpty()) {
    zel::ui().message(owner, zel::MsgType::Information,
                      tr("Successfully finished!") + "\n\n(" + zel::toQString(destination) + ")");
  } else {
    zel::ui().message(owner, zel::MsgType::Warning,
                      tr("Finished, but the destination file is not complete!") + "\n\n" + warning + "\n\n(" +
                          zel::toQString(destination) + ")");
  }
}

void Convert_Status_Line(QPlainTextEdit* memo, const QString& text) {
  if (memo) Add_Status_Line(memo, text);
}

int Convert_GEDCOM(const TConvert_Parameters& P, const TConvert_Sources& S) {
  QPlainTextEdit* memo = P.StatusMemo;
  QWidget* owner = Owner_Of(memo);
  auto log = [memo](const QString& line) { Convert_Status_Line(memo, line); };

  if (!zel::fileExists(P.SourceFile)) {
    zel::ui().message(owner, zel::MsgType::Error, tr("GEDCOM 5.5 file not exists!"));
    return Convert_Source_Missing;
  }
  const std::string destination =
      Destination_File_Name(P.SourceFile, P.DestinationFile, "_" + Convert_Format_Name(P.Format));
  // Checked before anything is loaded or written, so the source can never be overwritten by its
  // own conversion.
  if (Same_File(destination, P.SourceFile)) {
    zel::ui().message(owner, zel::MsgType::Error,
                      tr("The destination file is the GEDCOM 5.5 file itself! Please choose another "
                         "destination file.") +
                          "\n\n(" + zel::toQString(destination) + ")");
    return Convert_Destination_Is_Source;
  }
  if (memo) memo->clear();

  TPlace_Finder finder;
  if (P.PlaceSource == 0) {
    // A table passed in by the caller wins over the data module's table; with neither available,
    // the call throws.
    zel::MemTable* own = S.Own_Table ? S.Own_Table : (DM ? &DM->T_GEDCOM_Places : nullptr);
    if (!own) throw std::logic_error("Convert_GEDCOM: the place table is not available");
    zel::MemTable& table = *own;
    log(tr("Places loading ..."));
    if (!table.active() && table.fieldCount() > 0) table.open();
    // The table is emptied and then reloaded from the file; if the file is missing, the table
    // stays empty and no place is found.
    table.emptyTable();
    const std::string file =
        S.Own_Table_File.empty() ? Data_Folder + T_GEDCOM_Places_File_Name : S.Own_Table_File;
    if (zel::fileExists(file)) zel::loadTableFromFile(table, file, DM ? DM->CSV_T_GEDCOM_Places : zel::CsvFormat{});
    log(tr("Places loaded"));
    log(tr("Start converting"));
    finder = Own_Table_Finder(table);
  } else if (P.PlaceSource == 1) {
    Repaint();
    zel::MemTable& table = S.TNG_Table ? *S.TNG_Table : T_Places;
    // A local TNG file must exist. Otherwise the fetch callback, if given, is run with the
    // parameters before loading.
    if (S.TNG_Mode == TTNG_Places_Mode::Local_File) {
      if (!zel::fileExists(P.TNGPlacesFile)) {
        zel::ui().message(owner, zel::MsgType::Error, tr("Places not exists!"));
        return Convert_TNG_Places_Missing;
      }
    } else if (S.TNG_Fetch) {
      S.TNG_Fetch(P);
    }
    Load_T_Places(table, P.TNGPlacesFile, memo);
    log(tr("Start converting"));
    finder = TNG_Table_Finder(table);
  }

  // Any place source other than 0 or 1 leaves the finder empty, so the output is only the copied
  // source with the marker and CR LF line ends. The log is passed only when a memo exists.
  TGEDCOM_Converter converter(P.Format, finder, memo ? TConvert_Log(log) : TConvert_Log());
  {
    // The block frees the source buffer before the output is written.
    std::string source = Read_Whole_File(P.SourceFile);
    converter.Convert(source);
  }
  log(tr("End converting"));
  log(tr("Destination file saving ..."));
  zel::writeFileAtomic(destination, converter.Output());
  log(tr("Destination file saved"));

  QString warning;
  // As the warning text says, a nonzero count means records were never followed by a trailer. The
  // file is still saved, and the closing message becomes a warning.
  if (converter.Unwritten_Records() > 0) {
    warning = tr("%1 place records are missing: no line \"0 TRLR\" follows their places.")
                  .arg(QString::fromStdString(zel::formatCount(static_cast<std::int64_t>(converter.Unwritten_Records()))));
    log(warning);
  }
  Show_Closing_Message(owner, destination, warning);
  return Convert_Done;
}

TConvert_Parameters Convert_Parameters_From(const TConvert_Window_State& state, QPlainTextEdit* memo) {
  TConvert_Parameters P;
  P.SourceFile = state.GEDCOM_File;
  P.DestinationFile = state.Destination_File;
  // Later checks override earlier ones, so if several flags are set, TNG wins over PLAC_DEFN, 551
  // and EL. If none is set, P.Format keeps its default.
  if (state.Format_EL) P.Format = Format_EL;
  if (state.Format_551) P.Format = Format_551;
  if (state.Format_PLAC_DEFN) P.Format = Format_PLAC_DEFN;
  if (state.Format_TNG) P.Format = Format_TNG;
  // A negative page becomes 255, which matches neither place source in Convert_GEDCOM.
  P.PlaceSource = static_cast<std::uint8_t>(state.Places_Page < 0 ? 255 : state.Places_Page);
  P.TNGPlacesFile = state.TNG_Places_File;
  P.StatusMemo = memo;
  return P;
}
