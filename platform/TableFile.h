#pragma once
// The delimited table-file format that every table file of the system uses: an optional
// section of field definitions, a header line of display names and one line per record.
#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

class MemTable;

// Settings of one table-file format.
struct CsvFormat {
  char quote = '"';
  char fieldDelimiter = ',';
  char recordDelimiter = ',';  // '\0' writes none
  std::string trueText = "True";
  std::string falseText = "False";
  bool writeHeader = true;
  bool readHeader = true;
  bool writeDefinitions = true;       // field definitions
  bool writeIndexDefinitions = true;  // the (empty) index part inside the definitions
  bool readDefinitions = true;        // false: definition lines are skipped
  bool localFormat = false;           // numbers and dates in the user's notation
  // Bounds that keep hostile files from exhausting memory: the line length, the file size,
  // the number of fields a file may declare, and the number of values its records may
  // allocate beyond one per byte of the file (lines much shorter than the field count).
  std::size_t maxLineLength = 1u << 20;
  std::size_t maxFileSize = 1u << 30;
  std::size_t maxFields = 1024;
  std::size_t maxValuesBeyondSize = 1u << 16;
};

// Writes the table (all records, also filtered ones) in the format. A table that would not read
// back (a record's line longer than the format's line bound, a file over its size bound) throws
// TableError instead.
std::string writeTable(const MemTable& table, const CsvFormat& fmt);
// The length of the record's line in the file, as the reader measures it against the format's
// line bound.
std::size_t recordLineLength(const MemTable& table, std::size_t row, const CsvFormat& fmt);
// Reads records into the table, appending to those present. With readDefinitions and a
// definition section, the table's structure is replaced (its records dropped first).
// On error throws TableError with the format's messages; the table is then left exactly
// as it was before the call.
void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt);
// Append: as above. Replace: the file's records take the place of the table's records, in
// one step, so a read that fails leaves the old records in place.
enum class ReadMode { Append, Replace };
void readTable(MemTable& table, std::string_view data, const CsvFormat& fmt, ReadMode mode);

// File helpers: writing goes to a temporary file in the same folder and is renamed into
// place; errors throw std::runtime_error naming the file.
void saveTableToFile(const MemTable& table, const std::string& fileName, const CsvFormat& fmt);
void loadTableFromFile(MemTable& table, const std::string& fileName, const CsvFormat& fmt,
                       ReadMode mode = ReadMode::Append);

}  // namespace zel
