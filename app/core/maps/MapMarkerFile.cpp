#include "app/core/maps/MapMarkerFile.h"

#include "platform/TextCodec.h"

#include <QUrl>

#include <filesystem>
#include <optional>

#include "platform/FileUtil.h"
#include "app/core/data/Records.h"

namespace {

struct TGM_Markers_File {
  std::string fileName;
  std::string text;
};
std::optional<TGM_Markers_File> markersFile;


}  // namespace

std::string GM_Icon_Type(std::string_view fcl, long long number) {
  std::string icon = fcl.empty() ? std::string("W") : std::string(fcl.substr(0, 1));
  icon += (number >= 0 && number < 100) ? std::to_string(number) : std::string("0");
  return icon;
}

std::string GM_Escape(std::string_view text) { return zel::xmlEscape(text); }

bool Open_GM_Markers_File(const std::string& FileName) {
  markersFile.reset();
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return false;
  // The labels are written as UTF-8, and the declaration says so.
  markersFile = TGM_Markers_File{FileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<markers>\r\n"};
  return true;
}

void Write_GM_Marker(std::string_view lat, std::string_view lng, std::string_view icon, std::string_view label) {
  if (!markersFile) return;
  std::string& t = markersFile->text;
  t += "  <marker lat=\"" + GM_Escape(lat) + "\" lng=\"" + GM_Escape(lng) + "\" icontype=\"" + GM_Escape(icon) +
       "\" place=\"" + GM_Escape(label) + "\"/>\r\n";
}

void Close_GM_Markers_File() {
  if (!markersFile) return;
  TGM_Markers_File file = std::move(*markersFile);
  markersFile.reset();
  file.text += "</markers>\r\n";
  zel::writeFileAtomic(file.fileName, file.text);
}

bool Write_GM_Markers_File(const std::string& FileName, const std::vector<TResult_Point>& Points, TGM_Tree kind) {
  if (!Open_GM_Markers_File(FileName)) return false;
  for (const TResult_Point& point : Points) {
    if (kind == TGM_Tree::Searchresults) {
      Write_GM_Marker(point.Latitude, point.Longitude, GM_Icon_Type(point.Fcl, point.Number), point.Label);
    } else {
      if (point.Latitude.empty() || point.Longitude.empty()) continue;
      Write_GM_Marker(point.Latitude, point.Longitude, "P0", point.Label);
    }
  }
  Close_GM_Markers_File();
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
