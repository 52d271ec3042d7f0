#pragma once
// Conversion of a GEDCOM 5.5 file into one of the four destination formats: every place
// that the place source knows gets its coordinates, and the header gets a format marker.
#include "platform/FlatHash.h"
#include "app/core/data/Records.h"
#include "app/core/gedcom/GedcomText.h"
#include "app/core/status/StatusSink.h"
#include "app/core/tng/TngPlacesFile.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StatusSink;

#include "platform/MemTable.h"

// Result codes of convertGedcom.
enum class ConvertResult {
  Done,
  SourceMissing,
  TngPlacesMissing,
  DestinationIsSource,
  SourceNotGedcom,      // UTF-16, binary data or no GEDCOM text: refused as the load refuses it
  TngPlacesNotFetched,  // the TNG site's places could not be fetched over FTP or SQL
};

// Name of a format: "", "EL", "551", "PLAC_DEFN", "TNG" ("" for a value beyond them).
std::string convertFormatName(ConvertFormat format);

// Coordinates in lettered form. Suffix form (EL): 52.5N, 33.9S, 13.4E, 70W; prefix form
// (the other formats): N52.5, S33.9, E13.4, W70. A value in plain decimal keeps its digits;
// another form of a number is written in plain decimal first (+42.36 and 4.236e1 give N42.36,
// " -2.5" gives W2.5). An empty value, and one that is no coordinate of its axis
// (zel::parseCoordinate), gives an empty text.
std::string letteredLatitude(std::string_view value, bool prefix);
std::string letteredLongitude(std::string_view value, bool prefix);

// Why a row of the place source is given without coordinates although it holds one.
enum class CoordinateFault : std::uint8_t {
  None,
  NoCoordinate,  // its latitude or longitude is no coordinate
  NoLongitude,   // it holds a latitude and no longitude
  NoLatitude,    // it holds a longitude and no latitude
};

// A row of the place source that a place text was found in.
struct ConvertPlace {
  std::string id;
  std::string name;  // place text of the row
  std::string latitude;
  std::string longitude;
  std::string zoom;
  std::string placelevel;
  std::string notes;
  // A row whose coordinates cannot be written is given without coordinates: the value the
  // table holds (the one that is no coordinate, or the one without its partner), and why.
  std::string refusedCoordinate;
  CoordinateFault fault = CoordinateFault::None;
};

// Looks up a place text exactly (letter case counts); true and the row when found.
using PlaceFinder = std::function<bool(const std::string& placeText, ConvertPlace& row)>;
using ConvertLog = std::function<void(const QString& line)>;
// Receives the place text of a log line "> <place text>" as the bytes read.
using ConvertPlaceLog = std::function<void(std::string_view placeText)>;

// Finders over the two place tables: the own table by "GEDCOM_PLAC", the TNG table by
// "Ort"; the first matching row in table order wins. A row whose latitude or longitude is no
// coordinate (zel::parseCoordinate), and a row with only one of the two, is given without
// coordinates, with the refused value and why.
PlaceFinder ownTableFinder(const zel::MemTable& table);
PlaceFinder tngTableFinder(const zel::MemTable& table);

// One conversion pass over the source lines. Lines end at CR, LF or CR LF; the
// destination's lines end with CR LF.
//
// What the pass adds, and where:
// - The format marker: " ZV_" + the format name behind the VERS line of the GEDC structure of
//   the header record. A header without that line gets "2 VERS 5.5" with the marker at the end
//   of its GEDC structure ("2 FORM LINEAGE-LINKED" too when the structure has no FORM), or
//   "1 GEDC" with both lines at its end when it has no GEDC structure; a source without a
//   header record gets "0 HEAD" with them before its first line. A VERS line elsewhere (below
//   SOUR) is not the version line. So every destination tells the completion its format.
// - Place lines are found by their tag, as the load finds them (isPlaceLine): a NOTE or CONT
//   line that quotes a place line gets nothing.
// - The records of EL, PLAC_DEFN and TNG go before the trailer, read as the load reads a line
//   (trimmed, level 0, the tag TRLR in any letter case: "0 TRLR ", "0 trlr"); the records of
//   places first met after the last trailer, or in a file without one, go at the end.
// - EL: a record's cross-reference is "@P" + ID + "@" unless the source defines that one itself
//   (letter case ignored); then it is "@P" + ID + "_" + k + "@" with the smallest k from 1 on
//   that the source does not define and no other record uses. So no cross-reference of the
//   destination is defined twice.
// - Inside an LDS ordinance (the PLAC line right below a line "1 BAPL", CONL, ENDL, SLGC or
//   SLGS: the GEDCOM grammar puts them at level 1 of individual and family records), where
//   GEDCOM allows the place as plain text only, EL and 551 add nothing: no pointer, no MAP. PLAC_DEFN and TNG write the
//   place's record as for any place (it stands apart from the ordinance, whose lines stay as they are).
// - A source with "_PLAC_DEFN" records of its own keeps them as the one definition of their
//   places (letter case ignored): PLAC_DEFN and TNG add no record for such a place (an
//   already made one is dropped) and complete the source's record instead: a MAP with LATI
//   and LONG right below its place line when the record has no MAP of its own, and in TNG
//   the "_TNG" block when it has none (behind the MAP structure, the record's own or the
//   added one). The row is that of the record's own place text when it has coordinates,
//   else the first coordinates met of the place in any spelling (letter case ignored), before
//   or after the record: a row of the place source, or the MAP of another "_PLAC_DEFN" record
//   of the source (which then gives only the coordinates). A record with a MAP of its own takes
//   only its "_TNG" block from a row. EL and 551 add nothing inside such a record.
class GedcomConverter {
 public:
  GedcomConverter(ConvertFormat format, PlaceFinder finder, ConvertLog log);

  // Converts the whole source (in a second pass when repeatNeeded()); the destination bytes
  // are in output() afterwards. Throws std::runtime_error for a line whose second word is the
  // tag PLAC but which does not begin with a level number.
  void convert(std::string_view source);

  // The same in pieces, for sources read in blocks: begin, then process for each block,
  // which converts the block's complete lines and returns how many bytes it used (all of
  // them when `last`); the caller passes the rest again in front of the next block. The
  // destination bytes gather in output(), which the caller may empty between calls.
  void begin();
  std::size_t process(std::string_view data, bool last);
  // True after the last block of a first pass that learnt too late of something the source
  // defines itself: a cross-reference that an EL record already uses, or a "_PLAC_DEFN"
  // record of a place whose record was already written. The caller then throws the
  // destination away and converts the whole source again after beginSecondPass(), which keeps
  // what the first pass learnt of the source and logs no place again. A second pass never
  // needs a third; an ordinary source needs none.
  bool repeatNeeded() const { return repeatNeeded_; }
  void beginSecondPass();

  // Instead of the log given to the constructor, the place lines of the log go as bytes to
  // `log` (no text conversion per line).
  void setPlaceLog(ConvertPlaceLog log) { placeLog_ = std::move(log); }

  // Direct output: bytes that Process passes on unchanged are not copied into Output();
  // Pieces() then lists the destination in order, as views into the data given to Process
  // (valid until the caller reuses it) and into Output(). The caller writes them after each
  // Process call and then calls clearPieces(), which empties Output() too.
  struct Piece {
    const char* source;  // null: bytes of Output() from `offset`
    std::size_t offset;
    std::size_t size;
  };
  void setDirectOutput(bool on) { direct_ = on; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  void clearPieces() {
    pieces_.clear();
    outputLines_.clear();
    generatedFrom_ = 0;
  }

  const std::string& output() const { return outputLines_; }
  std::string& output() { return outputLines_; }

  // The places whose row holds coordinates that cannot be written, in the order met: the place
  // text of the row, the refused value and why. They were written without coordinates.
  struct RefusedCoordinate {
    std::string place;
    std::string value;
    CoordinateFault fault = CoordinateFault::NoCoordinate;
  };
  const std::vector<RefusedCoordinate>& refusedCoordinates() const { return refusedCoordinates_; }

 private:
  // Where a place line stands.
  enum class PlaceKind {
    Plain,
    Ordinance,               // right below an LDS ordinance
    SourceDefinition,        // the place line of a "_PLAC_DEFN" record of the source
    InsideSourceDefinition,  // a deeper place line in such a record
  };
  static constexpr std::uint32_t NoRecord = 0xFFFFFFFFu;
  struct Seen;

  // The pass's state of the source read so far.
  struct LineState {
    bool inHead = false;      // in the header record
    bool inGedc = false;      // in its GEDC structure
    bool inPlacDefn = false;  // in a "_PLAC_DEFN" record of the source
    // The format marker of the first header: whether it is in the destination (or the header
    // is over), and what the header's GEDC structure holds.
    bool begun = false;       // a GEDCOM line has been read
    bool markerDone = false;  // the first header has its marker
    bool gedcSeen = false;    // the header has a GEDC structure
    bool gedcForm = false;    // the open GEDC structure has its FORM line
    int ordinanceLevel = -1;  // level of the open LDS ordinance (1), or -1
    std::size_t row = 0;      // number of the line
  };
  // The lines that give a header without the GEDC version line its marker.
  enum HeaderLines : std::uint8_t {
    AddHead = 1,  // "0 HEAD": the source has no header record
    AddGedc = 2,  // "1 GEDC"
    AddVers = 4,  // "2 VERS 5.5" with the marker
    AddForm = 8,  // "2 FORM LINEAGE-LINKED"
  };
  static std::uint8_t missingHeaderLines(const LineState& st, long long level, std::string_view tag);
  void appendHeaderLines(std::uint8_t lines);
  // The data of one process call and where the pass stands in it.
  struct Block {
    const char* begin = nullptr;
    std::size_t size = 0;
    bool last = false;
    bool ordinances = false;    // the format adds nothing below an ordinance's place line
    bool records = false;       // the format writes place records before the trailer
    std::size_t span = 0;       // start of the run of lines copied unchanged
    std::size_t nextPlace = 0;  // where the next "PLAC" between blanks stands
    std::size_t tngAt = 0;      // before which line a pending "_TNG" block goes
  };
  // A line as the classifier read it: where it ends, and what the writer does with it.
  struct Line {
    std::string_view text;  // without its line end
    std::size_t end = 0;    // its CR or LF
    std::size_t next = 0;   // the start of the next line
    bool crlf = false;
    bool isMarked = false;             // the header's VERS line: gets the format marker
    std::uint8_t headerLines = 0;      // HeaderLines added before the line: the header lacks its version line
    std::uint8_t headerAt = 0;         // where in the line they go: behind a byte order mark
    bool isTrailer = false;            // the trailer: the records go before it
    std::string_view sourceReference;  // EL: a cross-reference "@P..." that the source defines
    bool isPlace = false;
    long long level = -1;
    std::string_view placeValue;
    PlaceKind kind = PlaceKind::Plain;
    bool ownMap = false, ownTng = false;         // the place line has a MAP, a "_TNG" right below it
    std::size_t mapEnd = 0;                      // where in the data that MAP's structure ends
    std::string_view mapLatitude, mapLongitude;  // the first LATI and LONG of that MAP
  };
  // Reads the line at `pos`: false when it waits for the next block (its end, or the lines
  // below a place line that tell whether it has its own MAP, are not all in the data yet).
  bool classifyLine(Block& b, std::size_t pos, Line& line);
  bool findOwnMap(const Block& b, Line& line);
  // Writes the line as the classifier read it, with what the format adds.
  void writeLine(Block& b, std::size_t pos, const Line& line);
  void flush(Block& b, std::size_t upTo);
  static std::size_t searchPlace(const Block& b, std::size_t from);
  static bool lineAt(const Block& b, std::size_t from, std::size_t& lineEnd, std::size_t& next, bool& crlf);
  void insertPendingTng(Block& b, std::size_t pos);

  void reset();
  // The place line as the classifier read it (its own MAP and "_TNG" block included).
  void handlePlace(std::string_view placeText, const Line& line);
  const ConvertPlace* lookUp(std::uint32_t number, std::string_view placeText);
  void logPlace(std::string_view placeText);
  void completeSourceDefinition(std::uint32_t number, std::string_view placeText, Seen& seen, const Line& line);
  const ConvertPlace* ownMapRow(std::string_view placeText, const Line& line, const ConvertPlace* row);
  void noteLateCoordinates(std::uint32_t number, std::string_view placeText, Seen& seen,
                           const ConvertPlace* row = nullptr);
  void takeSpellingWithCoordinates(std::uint32_t number, std::string_view placeText, Seen& seen);
  std::string chooseReference(const std::string& id);
  void noteSourceReference(std::string_view reference);
  void emitRecords();
  void appendLine(std::string& to, std::string_view line);
  void appendLevelLine(std::string& to, long long level, std::string_view rest, std::string_view value = {});
  void appendPointer(long long level, std::string_view reference);
  // Line builders of the formats.
  void addElLocation(const std::string& reference, const std::string& name, const std::string& latitude,
                     const std::string& longitude, long long level);
  void add551Map(const std::string& latitude, const std::string& longitude, long long level);
  void addTngBlock(std::string& to, long long level, const ConvertPlace& row);
  void addPlacDefnRecord(const std::string& placeText, const ConvertPlace& row);

  // A place text seen without regard to letter case.
  struct Seen {
    bool seen = false;                  // handled: logged, its record made or left to the source's
    bool sourceDefined = false;         // the source has a "_PLAC_DEFN" record of its own for it
    bool recordWritten = false;         // its record is in the destination
    bool sourceLacking = false;         // that record has no MAP, and none was known to complete it
    bool rowLacking = false;            // row has no coordinates
    std::uint32_t record = NoRecord;    // its record in records_, not yet written
    std::uint32_t rowText = NoRecord;   // the place text (placeTexts_) whose row is row
    const ConvertPlace* row = nullptr;  // the row of its first spelling found, or of the first with coordinates
    std::string reference;              // EL: the cross-reference of its record, without the "@"
    bool rowFromMap = false;            // row holds the coordinates of a MAP of the source's own record
    void setRow(const ConvertPlace* found, std::uint32_t text, bool fromMap = false);
  };
  // A distinct place text: its row (looked up once: the table does not change during a
  // run), with the coordinates already in the lettered form of the format, and the number
  // of its entry among the seen places.
  struct PlaceText {
    bool lookedUp = false;
    std::unique_ptr<ConvertPlace> row;  // null: not found
    std::uint32_t seen = 0;
  };
  // A record made and not yet written: its bytes in recordLines_.
  struct Record {
    std::size_t start, end;
    std::uint32_t seen;
    bool dropped;
  };

  ConvertFormat format_;
  std::string formatName_;
  PlaceFinder finder_;
  ConvertLog log_;
  ConvertPlaceLog placeLog_;
  bool direct_ = false;
  std::vector<Piece> pieces_;
  std::size_t generatedFrom_ = 0;  // start of the bytes of Output() not yet in pieces_
  void closeGenerated();
  std::string outputLines_;
  std::string recordLines_;
  std::vector<Record> records_;
  std::size_t droppedRecords_ = 0;
  std::string marker_;
  LineState lineState_;  // kept from one process call to the next
  // A "_TNG" block to insert before the line at `at` of the data (behind the MAP structure of
  // a place record of the source); none when row is null.
  struct PendingTng {
    const ConvertPlace* row = nullptr;
    long long level = 0;
    std::size_t at = 0;
  } pendingTng_;
  // Places already handled, by their text in one letter case.
  zel::TextIndex<zel::NumberedText> seenKeys_;
  std::vector<Seen> seenPlaces_;
  zel::TextIndex<zel::NumberedText> placeTextKeys_;
  std::vector<PlaceText> placeTexts_;
  std::string keyBuffer_;
  // What the source defines itself, kept for a second pass: its cross-references that begin
  // with "@P" (in small letters), and the case keys of the places of its "_PLAC_DEFN" records.
  zel::TextIndex<zel::NumberedText> sourceReferences_;
  zel::TextIndex<zel::NumberedText> sourcePlaces_;
  // Rows with coordinates for the source's records that had none when they were met (found
  // only under another spelling later on), by case key, for the second pass.
  zel::TextIndex<zel::NumberedText> lateKeys_;
  std::vector<ConvertPlace> lateRows_;
  // The coordinates of the MAP of the source's own "_PLAC_DEFN" records, as rows of their
  // place for the other spellings of the place (this pass).
  std::vector<std::unique_ptr<ConvertPlace>> ownMapRows_;
  zel::TextIndex<zel::NumberedText> chosenReferences_;  // the EL records' cross-references, in small letters
  std::string referenceBuffer_;
  bool repeatNeeded_ = false;
  bool secondPass_ = false;
  std::vector<RefusedCoordinate> refusedCoordinates_;
};

// Key under which a place text counts as seen: its text without regard to letter case
// (letters beyond ASCII included). Written into `key`.
void placeCaseKey(std::string_view placeText, std::string& key);

// The destination-name rule: the named destination when it is not empty and names an
// existing file; otherwise the source name with the file name's own extension (letter case
// ignored) replaced by suffix + extension, or suffix + extension appended when the file
// name does not end with the extension. Only the file name is changed, never a folder.
std::string destinationFileName(const std::string& sourceFile, const std::string& destinationFile,
                                std::string_view suffix, std::string_view extension = ".ged");
// The destination of a conversion: the named destination when it is not empty and names a
// file (existing or new) in an existing folder; otherwise the name that destinationFileName
// derives from the source with "_" + the format name.
std::string conversionDestination(const std::string& sourceFile, const std::string& destinationFile,
                                  ConvertFormat format);
// True when both names lead to the same existing file.
bool sameFile(const std::string& a, const std::string& b);

// The closing message of a run: "Successfully finished!" and the destination; with a
// warning, a warning box that says the file is not complete.
void showClosingMessage(const std::string& destination, const QString& warning = {});

// Fills the TNG places file over FTP or SQL before it is loaded, and says whether the site's
// places were fetched.
using TngPlacesFetch = std::function<TngPlacesFetched(const ConvertParameters&)>;

// The place sources of a conversion; the caller names each one the run's place source needs.
struct ConvertSources {
  zel::MemTable* ownTable = nullptr;  // the own place table (PlaceSource::OwnTable)
  std::string ownTableFile;           // its file
  zel::CsvFormat ownTableFormat;      // the format of that file
  zel::MemTable* tngTable = nullptr;  // the TNG places' table (PlaceSource::TngPlaces)
  TngPlacesMode tngMode = TngPlacesMode::LocalFile;
  // Over FTP or SQL: fills the places file first (none: the file is read as it is), and the
  // file used when the parameters name none.
  TngPlacesFetch tngFetch;
  std::string tngPlacesDefaultFile;
};

// The conversion run. Returns ConvertResult::Done, ConvertResult::SourceMissing (nothing done),
// ConvertResult::SourceNotGedcom (the load's one message, nothing done), ConvertResult::TngPlacesMissing
// (memo cleared, nothing written), ConvertResult::TngPlacesNotFetched (an error message that says
// why, nothing written: a copy of an earlier fetch is no stand-in for the site's places) or
// ConvertResult::DestinationIsSource (nothing done). Errors of reading, writing and of the
// place sources propagate as exceptions; the destination is then left as it was.
ConvertResult convertGedcom(const ConvertParameters& p, const ConvertSources& sources);
