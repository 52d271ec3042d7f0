#pragma once
// Settings of the collection maintainer's tools (collection builder and converters), read
// at the library's start-up from "SOFTWARE/Quenlo/MapCollections" into the library object. Addresses are scheme and
// host without a trailing "/"; folders end with "/".
#include <string>

struct QuenloToolSettings {
  // Base of the list, frame and number icons: the association's web server + "/maps".
  std::string mapIconBaseUrl;
  // Base address of the public map service (its caution icon marks the information).
  std::string mapServiceBase;
  // HTML text that becomes the description of the information placemark.
  std::string infoTemplateFile;
  // Folder of a separate styles file.
  std::string collectionStylesFolder;
  // Preset folders of the converter dialogs.
  std::string gufDefaultFolder;
  std::string gufRule3Folder;
  std::string kmlDefaultFolder;
  std::string indexFileFolder;
  // Folder of the list files of rows 5 to 10 (also of the image converter's meta files).
  std::string mapListFolder;
  // Base address of the map site whose addresses two of the meta files use as keys.
  std::string mapSiteBaseUrl;
};
