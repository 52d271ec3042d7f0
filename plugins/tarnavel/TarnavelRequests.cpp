#include "plugins/tarnavel/TarnavelRequests.h"

#include <QString>

#include <filesystem>
#include <stdexcept>

#include "plugins/tarnavel/TarnavelTables.h"
#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "platform/InstalledDefaults.h"
#include "platform/Numbers.h"
#include "platform/ProgramFolders.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

namespace {

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string runningProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return withSlash(std::filesystem::current_path().string());
  return withSlash(exe.parent_path().string());
}

// A check box or radio button counts only when its value is stored as a number and set.
bool counts(const zel::SettingsStore& store, const char* control) {
  std::optional<std::int32_t> n = store.readNumber(controlKey(control), "Checked");
  return n && *n != 0;
}

// "&" + the terms of the marked records, or nothing when none is marked or the file is missing.
std::string markedTerms(zel::MemTable& table, const zel::CsvFormat& format, const std::string& dataFolder,
                        const char* fileName, const char* field, const char* term) {
  table.emptyTable();
  const std::string file = dataFolder + fileName;
  if (!zel::fileExists(file)) return {};
  int value = -1;
  int marked = -1;
  try {
    zel::loadTableFromFile(table, file, format);
    value = table.field(field);
    marked = table.field("markiert");
  } catch (const std::exception& e) {
    // Named in words: the search fails with this text until the list is made anew.
    throw std::runtime_error(zel::fromQString(QStringLiteral("Die Datei %1 konnte nicht gelesen werden: %2.")
                                                  .arg(zel::toQString(file), zel::tableReadProblem(e))));
  }
  std::string collected;
  for (std::size_t row = 0; row < table.recordCount(); ++row)
    if (table.asBool(row, marked)) collected += std::string(term) + "=" + table.asString(row, value) + "&";
  if (collected.empty()) return {};
  collected.pop_back();
  return "&" + collected;
}

std::string trimBlanks(std::string_view s) { return std::string(zel::trimmed(s)); }

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string controlKey(const char* control) { return std::string(ParametersKey) + "/" + control; }

TarnavelLibrary::TarnavelLibrary(const std::string& programFolder) {
  const std::string base = programFolder.empty() ? runningProgramFolder() : withSlash(programFolder);
  // Beside the program when the user may write there, else below the user's data folder.
  dataFolder_ = zel::writableFolderRoot(base) + TarnavelDataFolderName;
  zel::forceDirectories(dataFolder_);
}

namespace {
// A stored text of the plug-in's settings, or its installed default when none is stored.
std::string addressSetting(const char* name, const char* what) {
  zel::SettingsStore store(SettingsDeliverable);
  std::string url = store.readText("", name).value_or(std::string());
  if (url.empty())
    url = zel::installedDefault(QStringLiteral(":/Tarnavel/Tarnavel_defaults.conf"), name).value_or(std::string());
  if (url.empty()) throw std::runtime_error(std::string("The address of ") + what + " is not set (" + name + ")");
  return url;
}
}  // namespace

std::string geoNamesServiceUrl() { return withSlash(addressSetting("GeoNamesServiceUrl", "the Tarnavel web service")); }

std::string countryInfoDownloadUrl() {
  std::string site = addressSetting("GeoNamesDownloadUrl", "the Tarnavel download site");
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site + "/export/dump/" + CountryInfoFileName;
}

std::string queryTemplate(const zel::SettingsStore& store, PlaceTables& dm, const std::string& dataFolder) {
  if (!store.keyExists(ParametersKey)) return "q=%1";
  std::string result;

  // Scope: the last of the four that is stored as set wins.
  static const std::pair<const char*, const char*> scopes[] = {
      {"ElRadioButton_What_q", "q=%1"},
      {"ElRadioButton_What_name", "name=%1"},
      {"ElRadioButton_What_name_equals", "name_equals=%1"},
      {"ElRadioButton_What_name_startsWith", "name_startsWith=%1"},
  };
  for (const auto& [control, term] : scopes)
    if (counts(store, control)) result = term;

  if (counts(store, "ElRadioButton_Following_Continents"))
    result += markedTerms(dm.continentCodes, dm.listFormat, dataFolder, ContinentListFileName, "ContinentCode",
                          "continentCode");
  if (counts(store, "ElRadioButton_Following_Countries"))
    result += markedTerms(dm.countryInfo, dm.listFormat, dataFolder, CountryListFileName, "ISO", "country");

  if (counts(store, "ElRadioButton_Following_Featureclasses")) {
    std::string classes;
    for (const char* letter : {"A", "H", "L", "P", "R", "S", "T", "U", "V"}) {
      const std::string control = std::string("ElCheckBox_FC_") + letter;
      if (counts(store, control.c_str())) classes += std::string("&featureClass=") + letter;
    }
    result += classes;
  }

  if (!counts(store, "ElCheckBox_Other_Maximum")) {
    result += "&maxRows=1000";
  } else if (std::optional<std::int32_t> max = store.readNumber(controlKey("ElSpinEdit_Other_Maximum"), "Value")) {
    result += "&maxRows=" + zel::formatInt(*max);
  }

  if (std::optional<std::int32_t> required = store.readNumber(controlKey("ElCheckBox_Other_isNameRequired"), "Checked"))
    result += *required != 0 ? "&isNameRequired=True" : "&isNameRequired=False";
  return result;
}

std::string trimmedSearchValue(const zel::SettingsStore& store, const std::string& searchValue, bool forceTrim) {
  if (searchValue.empty() || !store.keyExists(ParametersKey)) return searchValue;
  std::optional<std::int32_t> trim = store.readNumber(controlKey("ElCheckBox_Other_Trim"), "Checked");
  if (!trim || (*trim == 0 && !forceTrim)) return searchValue;
  std::optional<std::string> chars = store.readText(controlKey("ElEdit_Other_Trim_Chars"), "Text");
  if (!chars || chars->empty()) return searchValue;
  // Cut by characters, not bytes: a cut character beyond ASCII ("ä") must neither match a
  // byte of another letter ("ö") nor leave half of one.
  if (zel::isValidUtf8(searchValue) && zel::isValidUtf8(*chars)) {
    const QString value = zel::toQString(searchValue);
    const qsizetype cut = zel::indexOfAnyCharacter(value, zel::toQString(*chars));
    if (cut >= 0) return zel::fromQString(value.left(cut));
    return searchValue;
  }
  std::size_t cut = searchValue.find_first_of(*chars);
  return cut == std::string::npos ? searchValue : searchValue.substr(0, cut);
}

std::string encodeFormBody(std::string_view line) {
  static const char hex[] = "0123456789ABCDEF";
  const std::string trimmed = trimBlanks(line);
  std::size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return trimmed;
  std::string r = trimmed.substr(0, eq + 1);
  for (std::size_t i = eq + 1; i < trimmed.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(trimmed[i]);
    bool escape =
        c < 0x21 || c >= 0x80 || std::string_view(" #%*<>[]").find(static_cast<char>(c)) != std::string_view::npos;
    if (c == '%' && i + 2 < trimmed.size() && isHex(trimmed[i + 1]) && isHex(trimmed[i + 2])) escape = false;
    if (escape) {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

std::string serviceRequest(const std::string& script, const std::string& line, const ProxyProperties& proxy) {
  zel::http::Client client;
  applyProxySettings(client, proxy);
  client.contentType = "application/x-www-form-urlencoded";
  client.http10 = true;
  const std::string url = geoNamesServiceUrl() + script;
  const std::string body = encodeFormBody(line);
  // An error status raises zel::http::HttpStatusError like every other failure: the program
  // reports it in its own words and language, as it does for the GOV service.
  return client.post(url, body).body;
}

}  // namespace Tarnavel
