#pragma once
// Settings of the collection maintainer's tools (collection builder and converters), read
// at the library's start-up from "SOFTWARE/Quenlo/MapCollections" into the library object. Addresses are scheme and
// host without a trailing "/"; folders end with "/".
#include <string>

struct TQuenloToolSettings {
  // Base of the list, frame and number icons: the association's web server + "/maps".
  std::string MapIconBaseUrl;
  // Base address of the public map service (its caution icon marks the information).
  std::string MapServiceBase;
  // HTML text that becomes the description of the information placemark.
  std::string InfoTemplateFile;
  // Folder of a separate styles file.
  std::string CollectionStylesFolder;
  // Preset folders of the converter dialogs.
  std::string GufDefaultFolder;
  std::string GufRule3Folder;
  std::string KmlDefaultFolder;
  std::string IndexFileFolder;
  // Folder of the list files of rows 5 to 10 (also of the image converter's meta files).
  std::string MapListFolder;
  // Base address of the map site whose addresses two of the meta files use as keys.
  std::string MapSiteBaseUrl;
};
