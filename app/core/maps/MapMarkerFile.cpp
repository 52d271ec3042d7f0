#include "app/core/maps/MapMarkerFile.h"

#include "platform/TextCodec.h"

#include <QUrl>

#include <filesystem>

#include "platform/FileUtil.h"
#include "app/core/data/Records.h"

std::string GM_Icon_Type(std::string_view fcl, long long number) {
  std::string icon = fcl.empty() ? std::string("W") : std::string(fcl.substr(0, 1));
  icon += (number >= 0 && number < 100) ? std::to_string(number) : std::string("0");
  return icon;
}

std::string GM_Escape(std::string_view text) { return zel::xmlEscape(text); }

bool MarkerFileWriter::open(const std::string& fileName) {
  open_ = false;
  fileName_.clear();
  text_.clear();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  // The labels are written as UTF-8, and the declaration says so.
  open_ = true;
  fileName_ = fileName;
  text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n";
  return true;
}

void MarkerFileWriter::writeMarker(std::string_view lat, std::string_view lng, std::string_view icon,
                                   std::string_view label) {
  if (!open_) return;
  text_ += "  <marker lat=\"" + GM_Escape(lat) + "\" lng=\"" + GM_Escape(lng) + "\" icontype=\"" + GM_Escape(icon) +
           "\" place=\"" + GM_Escape(label) + "\"/>\r\n";
}

void MarkerFileWriter::close() {
  if (!open_) return;
  open_ = false;
  std::string text = std::move(text_);
  text_.clear();
  text += "</markers>\r\n";
  zel::writeFileAtomic(fileName_, text);
}

bool Write_GM_Markers_File(const std::string& FileName, const std::vector<TResult_Point>& Points, TGM_Tree kind) {
  MarkerFileWriter writer;
  if (!writer.open(FileName)) return false;
  for (const TResult_Point& point : Points) {
    if (kind == TGM_Tree::Searchresults) {
      writer.writeMarker(point.Latitude, point.Longitude, GM_Icon_Type(point.Fcl, point.Number), point.Label);
    } else {
      if (point.Latitude.empty() || point.Longitude.empty()) continue;
      writer.writeMarker(point.Latitude, point.Longitude, "P0", point.Label);
    }
  }
  writer.close();
  return true;
}

QString GM_Page_Url(const std::string& gmFolder, int browserHeight) {
  QString folder = QString::fromStdString(gmFolder);
  folder.replace('\\', '/');
  if (!folder.endsWith('/')) folder += '/';
  // QUrl gives a folder with blanks or "#" in its name a valid address.
  QString url = QUrl::fromLocalFile(folder + GM_Page_File_Name).toString(QUrl::FullyEncoded);
  return url + "?height=" + QString::number(browserHeight - 4);
}
