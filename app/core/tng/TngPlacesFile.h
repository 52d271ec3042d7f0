#pragma once
// The main window's copy of a TNG site's places, T_Places, and the reader of the TNG places
// file (the site's place backup or the same layout from an SQL query).
#include <MemTable.h>

#include <string>
#include <string_view>

class TStatus_Sink;

// The TNG site's places: "ID", "Stammbaum" (tree), "Ort" (place), "LNG", "LAT", "Zoom",
// "Ortsebene" (place level), "Notiz" (notes); rows in file order.
extern zel::MemTable T_Places;

// Gives a table the eight fields of T_Places (when it has none) and opens it.
void Prepare_T_Places(zel::MemTable& table);

// Reads a TNG places file: no header line, one record per line (any run of CR and LF ends
// a line), values by position in the order of the fields, each in double quotes with
// doubled quotes inside, or unquoted up to the next comma; an empty value is null. Columns
// after the eighth are ignored, missing ones stay null. Values are taken as they stand.
// Replaces the table's rows; on an error (a whole-number column that holds no number)
// throws std::runtime_error naming the line, and the table keeps its rows.
void Read_TNG_Places(zel::MemTable& table, std::string_view data);

// Replaces the content of the table by the file's records; a missing file leaves it empty.
// Logs "Places loading ..." and "Places loaded" to the memo.
void Load_T_Places(zel::MemTable& table, const std::string& fileName, TStatus_Sink* statusMemo);
inline void Load_T_Places(const std::string& fileName, TStatus_Sink* statusMemo) {
  Load_T_Places(T_Places, fileName, statusMemo);
}
