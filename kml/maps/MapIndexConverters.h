#pragma once
// The map-index converters without their windows: they turn the source files of a
// historic-map archive into the collection's map list (T_Karten of the tables handed over) and,
// where the sources carry pixel and corner coordinates, a map-index file "<archive>.001"
// that the program's map-archive lookup loads. Record numbers ArchivID are the archive
// number * 100000 + a running number from 1, in the order the sorted folder scan finds the
// sources. Every failure throws EConvertError (or std::runtime_error from the files) with
// a message naming the source file; nothing is written then, and earlier outputs stay as
// they were. Texts from the sources are only stored, never used as paths.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kml/maps/MapPackageReader.h"
#include "platform/FileSearch.h"
#include "shared/KmlTypes.h"
#include "platform/MemTable.h"

class TDM_KML;

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Run parameters, cleared at the start of each run.
struct TParams {
  std::string InputFolder;
  std::string IndexFile;
};

// Gives an empty table the 21 fields of a map-index record (ArchivID ... ImgHeight) and
// the sort field "ArchivID".
void DefineIndexFields(zel::MemTable& T_Index);
// The archive number of an index file: its name without folder must be a whole number
// from 1 to 21473 followed by ".001" ("0.001" is the archive list, and larger numbers
// would not give 32-bit record numbers).
std::int32_t IndexNoOfFile(const std::string& IndexFile);

// Numbers in the system's notation (the locale's decimal separator): surrounding blanks
// allowed; another separator, or anything that is not a finite number, throws.
double StrToFloatSystem(std::string_view Text);
// A 32-bit whole number (optional sign, digits; surrounding blanks allowed), or throws.
std::int32_t StrToInt32(std::string_view Text);
// A number with "." as separator whatever the locale, or throws.
double StrToFloatPoint(std::string_view Text);

// The fields of a package title, indices 1 to MapDefinitionFieldCount (index 0 unused).
inline constexpr int MapDefinitionFieldCount = 43;
using TMapDefinition = std::array<std::string, MapDefinitionFieldCount + 1>;
// Field N is the text between the end of its marker "##NNN=" and the start of the marker
// of field N + 1; empty when either marker is missing or they are out of order.
TMapDefinition ParseMapDefinition(std::string_view Title);

// The state of one converter run: the index records and their running number.
class TConverterRun {
 public:
  TConverterRun(zel::MemTable& Index, const std::string& IndexFile);
  // Appends an index record with the next ArchivID and returns its row.
  std::size_t AppendIndexRecord();
  std::int32_t RunningNumber() const { return running_; }
  zel::MemTable& Index() { return index_; }

 private:
  zel::MemTable& index_;
  std::int32_t indexNo_;
  std::int32_t running_ = 0;
};

// Called with each source file's name before it is read (to show it).
using TFileShown = std::function<void(const std::string&)>;

// GUF: every "*.GUF" package directly in Folder (names beginning with "100000101" passed
// over) becomes a map list record and an index record. Writes ListFile and IndexFile.
void ConvertGufFolder(TDM_KML& Tables, const TKML_Karten_Parameter& Params, const std::string& Folder,
                      const std::string& ListFile, const std::string& IndexFile, zel::MemTable& T_Index,
                      const zel::CsvFormat& IndexFormat, const TBackupFile& BF = {});
// One package (the GUF dialog's file handler).
void GufFileFound(TDM_KML& Tables, const TKML_Karten_Parameter& Params, TConverterRun& Run, const zel::FoundFile& Found,
                  const TBackupFile& BF = {});

// Largest ground-overlay file read.
inline constexpr std::size_t MaxKmlFileSize = 64u << 20;
// KML: every "*.kml" file directly in Folder gives a map list record from its first
// "href", "north", "south", "east", "west" and "rotation" elements. Writes ListFile.
void ConvertKmlFolder(TDM_KML& Tables, const std::string& Folder, const std::string& ListFile,
                      const TFileShown& Shown = {});
void KmlFileFound(TDM_KML& Tables, const zel::FoundFile& Found);

// I2G: the six collections of the image converter, choice 0..5 = rule and row 5..10.
inline constexpr int I2GChoiceCount = 6;
extern const std::array<const char*, I2GChoiceCount> I2GItems;
extern const std::array<const char*, I2GChoiceCount> I2GMetaFiles;
// Largest georeference file read.
inline constexpr std::size_t MaxI2GFileSize = 1u << 20;
// c(v) = Int(v) + Frac(v) * 0.9965: the box of the map list.
double I2GBoxCorrection(double v);
// Every "*.I2G" file directly in Folder gives a map list record and an index record; names
// come from T_META (loaded from MetaFolder + the choice's meta file when it exists) or from
// the file. Two of the meta files key their records by addresses below MapSiteBaseUrl.
// Writes ListFile and IndexFile.
void ConvertI2GFolder(TDM_KML& Tables, int Choice, const std::string& Folder, const std::string& ListFile,
                      const std::string& IndexFile, zel::MemTable& T_Index, const zel::CsvFormat& IndexFormat,
                      const std::string& MetaFolder, const std::string& MapSiteBaseUrl, const TFileShown& Shown = {});
void I2GFileFound(TDM_KML& Tables, int Choice, TConverterRun& Run, const zel::FoundFile& Found,
                  const std::string& MapSiteBaseUrl);
