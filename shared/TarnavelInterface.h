#pragma once
// Constants of the Tarnavel place-search plug-in and the operations it exports. The
// program and the plug-in compile this unit alike; the program binds the operations by
// name from libTarnavel.so.
#include <string>
#include <string_view>

#include "shared/Exports.h"
#include "shared/ProxyProperties.h"

class QWidget;

// The plug-in's data folder below the program folder, and the files in it.
inline constexpr const char* TarnavelDataFolderName = "data_Tarnavel/";
inline constexpr const char* CountryInfoFileName = "countryInfo.txt";           // as downloaded
inline constexpr const char* CountryInfoConvFileName = "countryInfo_conv.txt";  // from its column line on
inline constexpr const char* CountryListFileName = "countryInfo_GN.txt";        // country list with marks
inline constexpr const char* ContinentListFileName = "Continent_Codes_GN.txt";  // continent list with marks

namespace Tarnavel {

// Start-up, called by the program once its QApplication exists: the data folder
// "data_Tarnavel/" below `programFolder` (empty: the folder of the running program) is
// created when missing.
ZELVORA_EXPORT void PluginStartup(const std::string& programFolder = {});
// Exit work, called by the program before it ends.
ZELVORA_EXPORT void PluginShutdown();

// The query template from the stored search settings: a form body in which "%1" stands
// for the search value (fill it with insertSearchValue).
ZELVORA_EXPORT std::string Get_Parameters();
// `searchValue` cut before its first stored trim character (when trimming is on or forced).
ZELVORA_EXPORT std::string Get_Trimmed_SearchValue(const std::string& searchValue, bool forceTrim);
// Sends the search `Query` (a filled template) and returns the service's answer. Failures
// (an error status, no connection, time-out, invalid proxy port) throw zel::http::HttpError;
// nothing is shown.
ZELVORA_EXPORT std::string Search(QWidget* appHandle, const std::string& query, ProxyProperties proxy);
// The service's answer for one place id; failures as for Search.
ZELVORA_EXPORT std::string get(int geonameId, ProxyProperties proxy);
// Shows the settings window (showDialog true) or resets the stored settings to the
// window's defaults (showDialog false).
ZELVORA_EXPORT void Define_Parameters(QWidget* appHandle, bool showDialog);

// Fills "%1" of a query template with a UTF-8 search value. "%", "&", "=" and "+" in the
// value are escaped here, so that a place text cannot add or change request parameters;
// Search sends such escapes as they are and encodes every other byte itself.
inline std::string insertSearchValue(std::string_view queryTemplate, std::string_view searchValue) {
  static const char hex[] = "0123456789ABCDEF";
  std::string value;
  for (char c : searchValue) {
    if (c == '%' || c == '&' || c == '=' || c == '+') {
      value += '%';
      value += hex[static_cast<unsigned char>(c) >> 4];
      value += hex[static_cast<unsigned char>(c) & 15];
    } else {
      value += c;
    }
  }
  std::string r;
  for (std::size_t i = 0; i < queryTemplate.size(); ++i) {
    if (queryTemplate[i] == '%' && i + 1 < queryTemplate.size() && queryTemplate[i + 1] == '1') {
      r += value;
      ++i;
    } else {
      r += queryTemplate[i];
    }
  }
  return r;
}

}  // namespace Tarnavel
