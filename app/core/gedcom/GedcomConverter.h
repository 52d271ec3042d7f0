#pragma once
// Conversion of a GEDCOM 5.5 file into one of the four destination formats: every place
// that the place source knows gets its coordinates, and the header gets a format marker.
#include "platform/FlatHash.h"
#include "app/core/data/Records.h"
#include "app/core/status/StatusSink.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TStatus_Sink;

#include "platform/MemTable.h"


// Result codes of Convert_GEDCOM.
enum TConvert_Result : int {
  Convert_Done = 0,
  Convert_Source_Missing = 1,
  Convert_TNG_Places_Missing = 3,
  Convert_Destination_Is_Source = 4,
};

// Destination format codes.
enum : std::uint8_t {
  Format_None = 0,
  Format_EL = 1,
  Format_551 = 2,
  Format_PLAC_DEFN = 3,
  Format_TNG = 4,
};

// Name of a format code: "", "EL", "551", "PLAC_DEFN", "TNG" ("" for unknown codes).
std::string Convert_Format_Name(std::uint8_t format);

// Coordinates in lettered form. Suffix form (EL): 52.5N, 33.9S, 13.4E, 70W; prefix form
// (the other formats): N52.5, S33.9, E13.4, W70. An empty value stays empty.
std::string Lettered_Latitude(std::string_view value, bool prefix);
std::string Lettered_Longitude(std::string_view value, bool prefix);

// A row of the place source that a place text was found in.
struct TConvert_Place {
  std::string ID;
  std::string Name;  // place text of the row
  std::string Latitude;
  std::string Longitude;
  std::string Zoom;
  std::string Placelevel;
  std::string Notes;
};

// Looks up a place text exactly (letter case counts); true and the row when found.
using TPlace_Finder = std::function<bool(const std::string& placeText, TConvert_Place& row)>;
using TConvert_Log = std::function<void(const QString& line)>;
// Receives the place text of a log line "> <place text>" as the bytes read.
using TConvert_Place_Log = std::function<void(std::string_view placeText)>;

// Finders over the two place tables: the own table by "GEDCOM_PLAC", the TNG table by
// "Ort"; the first matching row in table order wins.
TPlace_Finder Own_Table_Finder(const zel::MemTable& table);
TPlace_Finder TNG_Table_Finder(const zel::MemTable& table);

// One conversion pass over the source lines. Lines end at CR, LF or CR LF; the
// destination's lines end with CR LF.
class TGEDCOM_Converter {
 public:
  TGEDCOM_Converter(std::uint8_t format, TPlace_Finder finder, TConvert_Log log);

  // Converts the whole source; the destination bytes are in Output() afterwards. Throws
  // std::runtime_error for a place line that does not begin with a level number.
  void Convert(std::string_view source);

  // The same in pieces, for sources read in blocks: Begin, then Process for each block,
  // which converts the block's complete lines and returns how many bytes it used (all of
  // them when `last`); the caller passes the rest again in front of the next block. The
  // destination bytes gather in Output(), which the caller may empty between calls.
  void Begin();
  std::size_t Process(std::string_view data, bool last);

  // Instead of the log given to the constructor, the place lines of the log go as bytes to
  // `log` (no text conversion per line).
  void Set_Place_Log(TConvert_Place_Log log) { PlaceLog = std::move(log); }

  // Direct output: bytes that Process passes on unchanged are not copied into Output();
  // Pieces() then lists the destination in order, as views into the data given to Process
  // (valid until the caller reuses it) and into Output(). The caller writes them after each
  // Process call and then calls Clear_Pieces(), which empties Output() too.
  struct TPiece {
    const char* source;  // null: bytes of Output() from `offset`
    std::size_t offset;
    std::size_t size;
  };
  void Set_Direct_Output(bool on) { direct_ = on; }
  const std::vector<TPiece>& Pieces() const { return pieces_; }
  void Clear_Pieces() {
    pieces_.clear();
    OutputLines.clear();
    generatedFrom_ = 0;
  }

  const std::string& Output() const { return OutputLines; }
  std::string& Output() { return OutputLines; }
  // Place records made after the last line "0 TRLR" (or with no such line at all): they
  // are not in the destination.
  std::size_t Unwritten_Records() const { return pendingRecords_; }

  // Line builders of the formats; they append to OutputLines and RecordLines.
  void Add_EL_Location(const std::string& id, const std::string& name, const std::string& latitude,
                       const std::string& longitude, long long level);
  void Add_551_Map(const std::string& latitude, const std::string& longitude, long long level);
  void Add_PLAC_DEFN_Record(const std::string& placeText, const std::string& latitude,
                            const std::string& longitude, const std::string& zoom,
                            const std::string& placelevel, const std::string& notes);

 private:
  // Distinct texts, numbered 0, 1, ... in the order they were added.
  class TText_Index {
   public:
    // The number of the text; `added` tells whether it was new.
    std::uint32_t Find_Or_Add(std::string_view text, bool& added);
    void Clear();

   private:
    // One slot per text: its hash, and where it stands in the one block that holds all the
    // texts, so that a lookup touches the slot and the text and nothing else.
    struct TSlot {
      std::uint64_t hash = 0;  // 0: free
      std::uint64_t offset = 0;
      std::uint32_t size = 0;
      std::uint32_t number = 0;
    };
    void Grow();
    std::vector<TSlot> slots_;
    std::string texts_;  // the texts one after another
    std::uint32_t count_ = 0;
  };

  void Handle_Place(std::string_view placeText, long long level, bool ownMap);
  void Append_Line(std::string& to, std::string_view line);
  void Append_Level_Line(std::string& to, long long level, std::string_view rest, std::string_view value = {});
  void Append_Pointer(long long level, std::string_view id);

  // A place text seen without regard to letter case: whether it has been handled, and
  // the ID of its record.
  struct TSeen {
    bool seen = false;
    std::string id;
  };
  // A distinct place text: its row (looked up once: the table does not change during a
  // run), with the coordinates already in the lettered form of the format, and the number
  // of its entry among the seen places.
  struct TPlace_Text {
    bool lookedUp = false;
    std::unique_ptr<TConvert_Place> row;  // null: not found
    std::uint32_t seen = 0;
  };

  std::uint8_t Format;
  std::string FormatName;
  TPlace_Finder Finder;
  TConvert_Log Log;
  TConvert_Place_Log PlaceLog;
  bool direct_ = false;
  std::vector<TPiece> pieces_;
  std::size_t generatedFrom_ = 0;  // start of the bytes of Output() not yet in pieces_
  void Close_Generated();
  std::string OutputLines;
  std::string RecordLines;
  std::size_t pendingRecords_ = 0;
  std::string Marker;
  bool inHead_ = false;  // in the header record
  bool inGedc_ = false;  // in its GEDC structure
  std::size_t row_ = 0;
  // Places already handled, by their text in one letter case.
  TText_Index SeenKeys;
  std::vector<TSeen> SeenPlaces;
  TText_Index PlaceTextKeys;
  std::vector<TPlace_Text> PlaceTexts;
  std::string keyBuffer_;
};

// Key under which a place text counts as seen: its text without regard to letter case
// (letters beyond ASCII included). Written into `key`.
void Place_Case_Key(std::string_view placeText, std::string& key);

// The destination-name rule: the named destination when it is not empty and names an
// existing file; otherwise the source name with the file name's own extension (letter case
// ignored) replaced by suffix + extension, or suffix + extension appended when the file
// name does not end with the extension. Only the file name is changed, never a folder.
std::string Destination_File_Name(const std::string& sourceFile, const std::string& destinationFile,
                                  std::string_view suffix, std::string_view extension = ".ged");
// The destination of a conversion: the named destination when it is not empty and names a
// file (existing or new) in an existing folder; otherwise the name that Destination_File_Name
// derives from the source with "_" + the format name.
std::string Conversion_Destination(const std::string& sourceFile, const std::string& destinationFile,
                                   std::uint8_t format);
// True when both names lead to the same existing file.
bool Same_File(const std::string& a, const std::string& b);

// The closing message of a run: "Successfully finished!" and the destination; with a
// warning, a warning box that says the file is not complete.
void Show_Closing_Message(const std::string& destination, const QString& warning = {});

// Where the places of a TNG source come from in a conversion.
enum class TTNG_Places_Mode { Local_File = 0, FTP = 1, SQL = 2 };
// Fills the TNG places file over FTP or SQL before it is loaded.
using TTNG_Places_Fetch = std::function<void(const TConvert_Parameters&)>;

// The place sources of a conversion; the caller names each one the run's place source needs.
struct TConvert_Sources {
  zel::MemTable* Own_Table = nullptr;  // the own place table (place source 0)
  std::string Own_Table_File;          // its file
  zel::CsvFormat ownTableFormat;       // the format of that file
  zel::MemTable* TNG_Table = nullptr;  // the TNG places' table (place source 1)
  TTNG_Places_Mode TNG_Mode = TTNG_Places_Mode::Local_File;
  // Over FTP or SQL: fills the places file first (none: the file is read as it is), and the
  // file used when the parameters name none.
  TTNG_Places_Fetch TNG_Fetch;
  std::string tngPlacesDefaultFile;
};

// The conversion run. Returns Convert_Done, Convert_Source_Missing (nothing done),
// Convert_TNG_Places_Missing (memo cleared, nothing written) or
// Convert_Destination_Is_Source (nothing done). Errors of reading, writing and of the
// place sources propagate as exceptions; the destination is then left as it was.
int Convert_GEDCOM(const TConvert_Parameters& P, const TConvert_Sources& sources);

// What Start_Convert reads from the main window.
struct TConvert_Window_State {
  std::string GEDCOM_File;       // "GEDCOM 5.5 file:"
  std::string Destination_File;  // "Destination file:"
  bool Format_EL = false, Format_551 = false, Format_PLAC_DEFN = false, Format_TNG = false;
  int Places_Page = 0;  // active page of the main page control
  std::string TNG_Places_File;
  TTNG_Places_Mode TNG_Mode = TTNG_Places_Mode::Local_File;
};
// Fills the parameters from the window state (the last checked format button wins).
TConvert_Parameters Convert_Parameters_From(const TConvert_Window_State& state, TStatus_Sink* status);

