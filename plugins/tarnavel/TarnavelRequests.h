#pragma once
// The routines behind the Tarnavel plug-in's operations: the data folder, the service
// address, the query template from the stored search settings, and the requests.
#include <string>
#include <string_view>

#include "shared/ProxyProperties.h"

class QWidget;

namespace zel {
class SettingsStore;
}

namespace Tarnavel {

class TDM;

// The deliverable's name in the settings store, and the key of the settings window.
inline constexpr const char* cSettingsDeliverable = "Tarnavel";
inline constexpr const char* cParametersKey = "F_Parameters";

// The window that owns the plug-in's windows and message boxes (the program's window
// during a call that hands it over).
extern QWidget* Application_Handle;

// "data_Tarnavel/" below the program folder; set by start-up (empty folder: the folder
// of the running program).
void Set_DataFolder(const std::string& programFolder);
const std::string& DataFolder();

// Base address of the service, ending with "/": the stored text "GeoNamesServiceUrl" of
// the plug-in's settings, or the installed default when none is stored.
std::string GeoNamesServiceUrl();
// Address of the service's country file: the download site (stored text
// "GeoNamesDownloadUrl", or the installed default) + "/export/dump/countryInfo.txt".
std::string CountryInfoDownloadUrl();

// The query template from the stored search settings and the marked list entries.
std::string Query_Template(const zel::SettingsStore& store, TDM& dm);
std::string Trimmed_SearchValue(const zel::SettingsStore& store, const std::string& searchValue, bool forceTrim);

// The request body of a form line: the line without surrounding blanks; after its first
// "=" every byte below 0x21 or from 0x80 on and each of  # % * < > [ ]  as "%" and two
// upper-case hex digits, other bytes as they are. A "%" that already starts an escape
// ("%" and two hex digits, made when the search value was inserted) stays as it is.
std::string Encode_Form_Body(std::string_view line);

// POSTs the form line to the service address + `script` ("search?", "get?") as an
// HTTP/1.0 request and returns the answer. An error status shows the reply's text in a
// message box owned by Application_Handle and gives an empty answer; other failures throw.
std::string Service_Request(const std::string& script, const std::string& line, const TProxy_Properties& proxy);

}  // namespace Tarnavel
