#pragma once
// The table of a TNG site's places (the program's copy is AppContext::tngPlaces) and the
// reader of the TNG places file (the site's place backup or the same layout from an SQL query).
#include "platform/MemTable.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

class StatusSink;

// Name of the field that keeps the columns after the eighth.
inline constexpr const char* TngFurtherColumnsField = "Weitere_Spalten";

// How filling the TNG places file from the site (over FTP or SQL) went: fetched, or why not,
// in the user's language.
struct TngPlacesFetched {
  bool fetched = false;
  QString failure;  // empty when fetched
  explicit operator bool() const { return fetched; }
};

// Largest TNG places file read; a larger one is refused with an error.
inline constexpr std::size_t MaxTngPlacesFileSize = std::size_t{256} << 20;

// A table of the TNG site's places has the fields "ID", "Stammbaum" (tree), "Ort" (place), "LNG", "LAT", "Zoom",
// "Ortsebene" (place level), "Notiz" (notes), and the columns a newer site has after
// these, kept as one text as they stand in the file; rows in file order. Zoom and place
// level are whole numbers kept as text, as the site wrote them.
// Gives a table these fields (when it has none) and opens it.
void prepareTngPlaces(zel::MemTable& table);

// Reads a TNG places file: no header line, one record per line (any run of CR and LF ends
// a line), values by position in the order of the fields, each in double quotes with
// doubled quotes inside, or unquoted up to the next comma; an empty value is null. The
// text after the comma that ends the eighth value is kept whole (when the table has the
// field for it); missing columns stay null. Values are taken as they stand.
// Replaces the table's rows; on an error (a whole-number column that holds no number, a
// LAT or LNG that is not empty and no coordinate (zel::parseCoordinate), a NUL byte, a file over the size bound, or far
// more lines than a file of its size can hold) throws std::runtime_error naming the file (when `fileName` is given),
// the record and the reason, and the table keeps its rows.
void readTngPlaces(zel::MemTable& table, std::string_view data, const std::string& fileName = {});

// Replaces the content of the table by the file's records; a missing file leaves it empty.
// Logs "Places loading ..." and "Places loaded" to the status sink.
void loadTngPlaces(zel::MemTable& table, const std::string& fileName, StatusSink* statusSink);
