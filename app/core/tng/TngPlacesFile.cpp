#include "app/core/tng/TngPlacesFile.h"

#include "app/core/gedcom/GedcomConverter.h"

#include "platform/DelimitedText.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Routinen_TNG_PlacesU", text); }

constexpr int Column_Count = 8;
constexpr int ID_Column = 0, Zoom_Column = 5, Level_Column = 6;

// The widths the site's table gives are not imposed: values are kept whole, so that they
// can go back to the site as they came. Zoom and place level hold whole numbers but are
// kept as the site wrote them ("05" stays "05").
std::vector<zel::FieldDef> T_Places_Fields() {
  auto text = [](const char* name, int size) {
    zel::FieldDef d;
    d.name = name;
    d.type = zel::FieldType::String;
    d.size = size;
    return d;
  };
  zel::FieldDef id;
  id.name = "ID";
  id.type = zel::FieldType::Integer;
  return {id,          text("Stammbaum", 20), text("Ort", 100),       text("LNG", 100),
          text("LAT", 100), text("Zoom", 0),    text("Ortsebene", 0), text("Notiz", 20),
          text(T_Places_Further_Columns, 0)};
}

[[noreturn]] void Not_A_Number(std::size_t record, const std::string& text, const std::string& field) {
  throw std::runtime_error(
      zel::fromQString(tr("TNG places file, record %1: \"%2\" in the column %3 is not a whole number.")
                           .arg(static_cast<qulonglong>(record))
                           .arg(zel::toQString(text), QString::fromStdString(field))));
}

}  // namespace

void Prepare_T_Places(zel::MemTable& table) {
  if (table.fieldCount() == 0) table.setFieldDefs(T_Places_Fields());
  if (!table.active()) table.open();
}

void Read_TNG_Places(zel::MemTable& table, std::string_view data) {
  if (data.size() > Max_TNG_Places_File_Size)
    throw std::runtime_error(zel::fromQString(tr("The TNG places file is too large (%1 bytes, at most %2 allowed).")
                                                  .arg(static_cast<qulonglong>(data.size()))
                                                  .arg(static_cast<qulonglong>(Max_TNG_Places_File_Size))));
  Prepare_T_Places(table);
  const auto& defs = table.fieldDefs();
  const int fields = table.fieldCount();
  const int columns = std::min(fields, Column_Count);
  const int restField = table.fieldIndex(T_Places_Further_Columns);
  // A record costs the same memory whatever the length of its line: lines far shorter than
  // any the site writes would make a small file take memory out of all proportion.
  const std::size_t maxRecords = 4096 + data.size() / 16;
  std::vector<std::vector<zel::Value>> records;
  const std::size_t n = data.size();
  // Values by position; the text after the comma that ends the eighth value is kept whole.
  zel::DelimitedFormat format;
  format.afterQuote = zel::DelimitedFormat::AfterQuote::UpToDelimiter;
  format.maxFields = Column_Count;
  zel::DelimitedFieldSplitter splitter(format);
  zel::DelimitedRecords lines(data);
  for (std::string_view line; lines.next(line);) {
    if (records.size() >= maxRecords)
      throw std::runtime_error(zel::fromQString(
          tr("TNG places file, record %1: the file holds more records than its size of %2 bytes allows.")
              .arg(static_cast<qulonglong>(records.size() + 1))
              .arg(static_cast<qulonglong>(n))));
    std::vector<zel::Value> row(static_cast<std::size_t>(fields));
    const auto& values = splitter.split(line);
    for (std::size_t col = 0; col < values.size() && col < static_cast<std::size_t>(columns); ++col)
      if (!values[col].null) row[col] = std::string(values[col].text);
    if (splitter.rest() && restField >= 0) row[static_cast<std::size_t>(restField)] = std::string(*splitter.rest());
    for (int col : {ID_Column, Zoom_Column, Level_Column}) {
      if (col >= columns) continue;
      auto& value = row[static_cast<std::size_t>(col)];
      auto* text = std::get_if<std::string>(&value);
      if (!text) continue;
      if (text->empty()) {
        value = zel::Value{};
        continue;
      }
      auto number = zel::parseInt(*text);
      if (!number) Not_A_Number(records.size() + 1, *text, defs[static_cast<std::size_t>(col)].name);
      if (zel::isIntegerType(defs[static_cast<std::size_t>(col)].type)) value = *number;
    }
    records.push_back(std::move(row));
  }
  table.emptyTable();
  table.appendRows(std::move(records));
}

void Load_T_Places(zel::MemTable& table, const std::string& fileName, TStatus_Sink* statusMemo) {
  Status_Line(statusMemo, tr("Places loading ..."));
  Prepare_T_Places(table);
  table.emptyTable();
  if (zel::fileExists(fileName)) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    if (!ec && size > Max_TNG_Places_File_Size)
      throw std::runtime_error(zel::fromQString(tr("The TNG places file \"%1\" is too large (%2 bytes, at most %3 allowed).")
                                                    .arg(zel::toQString(fileName))
                                                    .arg(static_cast<qulonglong>(size))
                                                    .arg(static_cast<qulonglong>(Max_TNG_Places_File_Size))));
    Read_TNG_Places(table, zel::readFile(fileName));
  }
  Status_Line(statusMemo, tr("Places loaded"));
}
