#pragma once
// The map-index converters without their windows: they turn the source files of a
// historic-map archive into the collection's map list (mapsTable of the tables handed over) and,
// where the sources carry pixel and corner coordinates, a map-index file "<archive>.001"
// that the program's map-archive lookup loads. Record numbers archiveId are the archive
// number * 100000 + a running number from 1, in the order the sorted folder scan finds the
// sources. Every failure throws ConvertError (or std::runtime_error from the files) with
// a message naming the source file; nothing is written then, and earlier outputs stay as
// they were. Texts from the sources are only stored, never used as paths.
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/FileSearch.h"
#include "shared/KmlTypes.h"
#include "platform/MemTable.h"

class KmlTables;

class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Run parameters, cleared at the start of each run.
struct Params {
  std::string inputFolder;
  std::string indexFile;
};

// Gives an empty table the 21 fields of a map-index record (archiveId ... ImgHeight) and
// the sort field "archiveId".
void defineIndexFields(zel::MemTable& index);
// The archive number of an index file: its name without folder must be a whole number
// from 1 to 21473 followed by ".001" ("0.001" is the archive list, and larger numbers
// would not give 32-bit record numbers).
std::int32_t indexNoOfFile(const std::string& indexFile);

// Numbers in the system's notation (the locale's decimal separator): surrounding blanks
// allowed; another separator, or anything that is not a finite number, throws.
double strToFloatSystem(std::string_view text);
// A 32-bit whole number (optional sign, digits; surrounding blanks allowed), or throws.
std::int32_t strToInt32(std::string_view text);
// A number with "." as separator whatever the locale, or throws.
double strToFloatPoint(std::string_view text);

// The fields of a package title, indices 1 to MapDefinitionFieldCount (index 0 unused).
inline constexpr int MapDefinitionFieldCount = 43;
using MapDefinition = std::array<std::string, MapDefinitionFieldCount + 1>;
// Field N is the text between the end of its marker "##NNN=" and the start of the marker
// of field N + 1; empty when either marker is missing or they are out of order.
MapDefinition parseMapDefinition(std::string_view title);

// The state of one converter run: the index records and their running number.
class ConverterRun {
 public:
  ConverterRun(zel::MemTable& index, const std::string& indexFile);
  // Appends an index record with the next archiveId and returns its row.
  std::size_t appendIndexRecord();
  zel::MemTable& index() { return index_; }

 private:
  zel::MemTable& index_;
  std::int32_t indexNo_;
  std::int32_t running_ = 0;
};

// Called with each source file's name before it is read (to show it).
using FileShown = std::function<void(const std::string&)>;

// GUF: every "*.GUF" package directly in folder (names beginning with "100000101" passed
// over) becomes a map list record and an index record. Writes listFile and indexFile.
void convertGufFolder(KmlTables& tables, const KmlMapParameters& params, const std::string& folder,
                      const std::string& listFile, const std::string& indexFile, zel::MemTable& index,
                      const zel::CsvFormat& indexFormat);
// One package (the GUF dialog's file handler).
void gufFileFound(KmlTables& tables, const KmlMapParameters& params, ConverterRun& run, const zel::FoundFile& found);

// Largest ground-overlay file read.
inline constexpr std::size_t MaxKmlFileSize = 64u << 20;
// KML: every "*.kml" file directly in folder gives a map list record from its first
// "href", "north", "south", "east", "west" and "rotation" elements. Writes listFile.
void convertKmlFolder(KmlTables& tables, const std::string& folder, const std::string& listFile,
                      const FileShown& shown = {});
void kmlFileFound(KmlTables& tables, const zel::FoundFile& found);

// I2G: the six collections of the image converter, rows and sheet rules 5 to 10 of the
// collection table in this order; the value is the index of the choice's name and meta file.
enum class I2GChoice { KwR100k, Polen25k, Polen300k, Polen500k, Polen100k, Me300k };
inline constexpr int I2GChoiceCount = 6;
extern const std::array<const char*, I2GChoiceCount> I2GItems;
extern const std::array<const char*, I2GChoiceCount> I2GMetaFiles;
// The sheet rule of a choice, also its row in the collection table.
SheetRule i2GSheetRule(I2GChoice choice);
// Largest georeference file read.
inline constexpr std::size_t MaxI2GFileSize = 1u << 20;
// c(v) = Int(v) + Frac(v) * 0.9965: the box of the map list.
double i2GBoxCorrection(double v);
// Every "*.I2G" file directly in folder gives a map list record and an index record; names
// come from meta (loaded from metaFolder + the choice's meta file when it exists) or from
// the file. Two of the meta files key their records by addresses below mapSiteBaseUrl.
// Writes listFile and indexFile.
void convertI2GFolder(KmlTables& tables, I2GChoice choice, const std::string& folder, const std::string& listFile,
                      const std::string& indexFile, zel::MemTable& index, const zel::CsvFormat& indexFormat,
                      const std::string& metaFolder, const std::string& mapSiteBaseUrl, const FileShown& shown = {});
void i2GFileFound(KmlTables& tables, I2GChoice choice, ConverterRun& run, const zel::FoundFile& found,
                  const std::string& mapSiteBaseUrl);
