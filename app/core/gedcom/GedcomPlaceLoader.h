#pragma once
// Reading the places of a GEDCOM 5.5 file into the GEDCOM place table, with the individuals
// who occur at each place; and the status-memo routine of the long operations.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QString;
class StatusSink;
class PlacePersonList;
struct AppContext;
namespace zel {
class MemTable;
struct CsvFormat;
}  // namespace zel

// Size of the blocks in which a GEDCOM file is read, unless the options name another.
inline constexpr std::size_t DefaultGedcomBlockSize = std::size_t{1} << 20;

// Options of a load run.
struct GedcomLoadOptions {
  std::size_t blockSize = DefaultGedcomBlockSize;  // 0 reads as 1
};

// What a load reports while it works. The load dialog shows it; a load without a window
// passes none.
class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  // The file has been read: its number of lines.
  virtual void rowsRead(std::size_t rows) = 0;
  // Counters while processing (every hundredth line, individual and place).
  virtual void processedRows(std::size_t row) = 0;
  virtual void foundedIndividuals(std::size_t count) = 0;
  virtual void foundedPlaces(std::size_t count) = 0;
  // Where the lines that cannot be processed are listed, one log line each; none by default.
  virtual StatusSink* statusLog() { return nullptr; }
  // All lines processed and the place table written.
  virtual void processingDone(std::size_t rows, std::size_t individuals, std::size_t places) = 0;
};

// Where a load puts its results: the place table, the format and file it is read from and
// written to, and the list of place and individual pairs.
struct LoadTarget {
  zel::MemTable& places;
  const zel::CsvFormat& format;
  std::string tableFile;
  PlacePersonList& pairs;
};

// Checks a file before it is read as GEDCOM text, as the load does: a file that is UTF-16
// text (a byte order mark, or a zero in every other byte), binary data (a share of control
// bytes that text does not have), or a text whose first line that is not blank is no GEDCOM
// line cannot be read. A few stray control bytes are no reason: they are faults of their
// lines. Then it shows the one error message that says why and returns false; true when the
// file can be read. The load and every conversion of a GEDCOM file (place search, TNG,
// special conversions) check their source with it; the message says what did not happen:
// nothing loaded, or nothing converted and written.
enum class GedcomUse { Load, Convert };
bool acceptGedcomText(const std::string& fileName, GedcomUse use = GedcomUse::Load);

// What a load came to: the file loaded, or refused before anything changed.
enum class LoadResult { Loaded, Refused };

// Collects the places of the GEDCOM file. Returns Loaded after a load, Refused when the file
// does not exist or is no GEDCOM text (UTF-16, binary data, a first line that is no GEDCOM line):
// after one error message that says why; the table, its file and the list are then left as
// they were. Otherwise the list is emptied first and holds the pairs of this file only.
// Blank lines are skipped. A line that cannot be processed (one without a level number, or
// with a NUL byte, also one that holds nothing else or ends in one) is listed once in the
// progress's status log with its own line number and an excerpt of its text (zel::excerpt),
// the load goes on with the next line, and one message at the end sums these lines up: their
// count, the first few and how many more there are.
// Such a line below a place line ends the scan for the place's coordinates, as any line that is
// not a deeper level does, and the place counts. A place line whose LATI or LONG value is no coordinate
// (zel::parseCoordinate) is such a line: listed with the message for an unreadable number
// after its text, and its place is not taken. A place text is stored whole, without the
// blanks at its end; one too long for a line of the table file is such a line too, so the
// table written always reads back. A place line whose scan runs past the file's last line is
// such a line too.
// The places of an individual's record are listed under the individual's name: the first
// NAME line of level 1 in the record, wherever it stands there, that holds more than blanks
// and slashes; an individual without one is listed under its cross-reference ("@I12@"). A
// family's places go to its first husband and first wife by the same names; the places of
// other records, and of every record after the trailer (TRLR), go to nobody.
// Each line is read once as it passes: time grows with the file, and memory with what the
// load keeps (places, names, pairs) and its longest line, whatever the shape of its lines.
LoadResult loadGedcomPlaces(const std::string& fileName, const LoadTarget& target, LoadProgress* progress = nullptr,
                            const GedcomLoadOptions& options = {});

// The same on the context's gedcomPlaces, its file in the data folder through
// csvTGedcomPlaces, and the context's place-person list.
LoadResult loadGedcomPlaces(AppContext& context, const std::string& fileName, LoadProgress* progress = nullptr);

// A text cut to at most `size` bytes, as the place table stores it; a text that is valid
// UTF-8 is not cut inside a character.
std::string_view cutToFieldSize(std::string_view text, std::size_t size);
