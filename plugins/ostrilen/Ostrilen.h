#pragma once
// The Ostrilen library's frame: start-up and exit, the base address of the service, the icon
// list of the object types, the hand-over of the host's window, the plug-in's own
// translation lookup; it implements PluginStartup, PluginShutdown, getObjectType_Icon and
// Define_Parameters (declared in OstrilenInterface.h). The host calls PluginStartup after
// its QApplication exists and PluginShutdown before it ends; in between every export may be
// called, one at a time, on the UI thread.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Translation.h"
#include "plugins/ostrilen/OstrilenTables.h"
#include "shared/OstrilenInterface.h"

class QWidget;

namespace Ostrilen {

// What the library keeps from its start-up to its exit: the folders, the translations, the
// base address, the icon list and the data module. PluginStartup makes it, PluginShutdown
// destroys it; the exports reach it through startedLibrary().
class OstrilenLibrary {
 public:
  // Start-up: the data folder "data_GOV/" below `programFolder` (empty: the folder of the
  // running program) created, the catalogues of `language` (empty: the system locale's)
  // loaded, the settings window's defaults stored, the object-type table loaded and given
  // its fields. Throws when the folder cannot be created or written, or the table file cannot
  // be read; the message says why and what the user can do, in the library's language.
  OstrilenLibrary(const std::string& programFolder, const std::string& language);
  OstrilenLibrary(const OstrilenLibrary&) = delete;
  OstrilenLibrary& operator=(const OstrilenLibrary&) = delete;

  // Folder of the host program (ends with "/"), and the library's data folder: below it, or
  // below the user's data folder for an installed program or a folder the user may not write.
  const std::string& programFolder() const { return programFolder_; }
  const std::string& dataFolder() const { return dm_.dataFolder; }
  // Base address of the GOV web services; the request scripts are appended to it.
  const std::string& serviceBaseUrl() const { return serviceBaseUrl_; }
  PlaceTables& dm() { return dm_; }

  // Owner of the library's windows and message boxes: the host's window while a call that
  // hands it over runs, else none.
  QWidget* appHandle() const { return appHandle_; }
  [[nodiscard]] AppHandleScope handOver(QWidget* appHandle) { return AppHandleScope(appHandle_, appHandle); }

  // The library's translation lookup (English source texts).
  QString translate(const char* context, const char* text) const;
  // Loads the catalogues of the program's current language when it switched since start-up
  // or the last call (its windows call this before they set their texts).
  void followProgramLanguage();
  // Reads the stored base address, without blanks around it; a stored empty one is the
  // default address, none stored keeps the current one.
  void loadServiceUrl();
  // Define_Parameters of the started library: the settings window shown, or its defaults
  // stored and its icon list taken; then the base address read again.
  void defineParameters(QWidget* appHandle, bool showDialog);
  // getObjectType_Icon of the started library.
  QPixmap objectTypeIcon(int typeId, int& iconIndex) const;

 private:
  void loadTranslations(const std::string& language);

  std::string programFolder_;
  PlaceTables dm_;
  zel::Translation translation_;  // the library's own catalogues, apart from the program's
  std::string language_;          // as given for the catalogues loaded
  std::string serviceBaseUrl_;
  std::vector<QImage> iconList_;
  QWidget* appHandle_ = nullptr;
};

// The started library, or null before start-up and after exit.
OstrilenLibrary* startedLibrary();
// The started library; throws std::runtime_error when there is none.
OstrilenLibrary& requireStartedLibrary();

// The default base address: the stored text "defaultServiceBaseUrl" at the root of the
// library's settings, else "ServiceBaseUrl" of the installed defaults.
std::string defaultServiceBaseUrl();
// The default address of earlier versions, unencrypted; every start stored it as the address
// entered in the settings window.
inline constexpr std::string_view EarlierDefaultServiceBaseUrl = "http://gov.genealogy.net/gov/intern/";
// The settings of the HTTP basic authentication at the service.
std::string serviceUserName();
std::string servicePassword();  // stored protected; "" when missing or not decryptable

// An icon as handed out: white made transparent.
QPixmap iconBitmap(const QImage& icon);
// The icon strip of the settings window: ten icons of 16 by 16 pixels on white.
std::vector<QImage> makeIconStrip();

// Settings names.
inline constexpr const char* SettingsDeliverable = "Ostrilen";
inline constexpr const char* ParametersKey = "F_Parameters";
inline constexpr const char* UrlKey = "F_Parameters/ElEdit_URL_Ostrilen";
inline constexpr const char* ServiceKey = "Service";

}  // namespace Ostrilen
