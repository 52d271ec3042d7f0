#pragma once
// The routines behind the Tarnavel library's operations: the library object with its data
// folder, the service address, the query template from the stored search settings, and the
// requests.
#include <string>
#include <string_view>

#include "shared/ProxyProperties.h"

class QWidget;

namespace zel {
class SettingsStore;
}

namespace Tarnavel {

class PlaceTables;

// The deliverable's name in the settings store, and the key of the settings window.
inline constexpr const char* SettingsDeliverable = "Tarnavel";
inline constexpr const char* ParametersKey = "F_Parameters";
// The settings key of a control of the settings window: ParametersKey + "/" + its name.
std::string controlKey(const char* control);

// What the library keeps from its start-up to its exit. PluginStartup makes it,
// PluginShutdown destroys it; the exports reach it through startedLibrary().
class TarnavelLibrary {
 public:
  // The data folder "data_Tarnavel/" below `programFolder` (empty: the folder of the
  // running program), or below the user's data folder when the user may not write there;
  // created when missing.
  explicit TarnavelLibrary(const std::string& programFolder);
  TarnavelLibrary(const TarnavelLibrary&) = delete;
  TarnavelLibrary& operator=(const TarnavelLibrary&) = delete;

  const std::string& dataFolder() const { return dataFolder_; }

  // The window that owns the library's windows and message boxes: the program's window
  // while a call that hands it over runs, else none.
  QWidget* appHandle() const { return appHandle_; }
  [[nodiscard]] AppHandleScope handOver(QWidget* appHandle) { return AppHandleScope(appHandle_, appHandle); }

 private:
  std::string dataFolder_;
  QWidget* appHandle_ = nullptr;
};

// The started library, or null before start-up and after exit.
TarnavelLibrary* startedLibrary();

// Base address of the service, ending with "/": the stored text "geoNamesServiceUrl" of
// the plug-in's settings, or the installed default when none is stored.
std::string geoNamesServiceUrl();
// Address of the service's country file: the download site (stored text
// "GeoNamesDownloadUrl", or the installed default) + "/export/dump/countryInfo.txt".
std::string countryInfoDownloadUrl();

// The query template from the stored search settings and the entries marked in the list
// files of `dataFolder`.
std::string queryTemplate(const zel::SettingsStore& store, PlaceTables& dm, const std::string& dataFolder);
std::string trimmedSearchValue(const zel::SettingsStore& store, const std::string& searchValue, bool forceTrim);

// The request body of a form line: the line without surrounding blanks; after its first
// "=" every byte below 0x21 or from 0x80 on and each of  # % * < > [ ]  as "%" and two
// upper-case hex digits, other bytes as they are. A "%" that already starts an escape
// ("%" and two hex digits, made when the search value was inserted) stays as it is.
std::string encodeFormBody(std::string_view line);

// POSTs the form line to the service address + `script` ("search?", "get?") as an
// HTTP/1.0 request and returns the answer. Every failure throws zel::http::HttpError (an
// error status its HttpStatusError); nothing is shown here.
std::string serviceRequest(const std::string& script, const std::string& line, const ProxyProperties& proxy);

}  // namespace Tarnavel
