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
#include <string>
#include <vector>

#include "shared/OstrilenInterface.h"

class QWidget;

namespace Ostrilen {

// Folder of the host program (ends with "/"), and the plug-in's data folder: below it, or
// below the user's data folder for an installed program or a folder the user may not write.
extern std::string ProgramFolder;
extern std::string DataFolder;
// Base address of the GOV web services; the request scripts are appended to it.
extern std::string ServiceBaseUrl;
// The ten 16 by 16 icons for object types; white is transparent when one is handed out.
extern std::vector<QImage> IconList;
// Owner of the plug-in's windows and message boxes; the host's window during a call.
extern QWidget* Application_Handle;

// Reads the stored base address; keeps the current one when none is stored.
void LoadServiceUrl();
// The default base address: the stored text "DefaultServiceBaseUrl" at the root of the
// plug-in's settings, else "ServiceBaseUrl" of the installed defaults.
std::string DefaultServiceBaseUrl();
// The settings of the HTTP basic authentication at the service.
std::string ServiceUserName();
std::string ServicePassword();  // stored protected; "" when missing or not decryptable

// The plug-in's translation lookup (English source texts).
QString translate(const char* context, const char* text);

// An icon as handed out: white made transparent.
QPixmap iconBitmap(const QImage& icon);
// The icon strip of the settings window: ten icons of 16 by 16 pixels on white.
std::vector<QImage> makeIconStrip();

// Makes the host's window the owner of the plug-in's windows for the guard's lifetime.
class ScopedAppHandle {
 public:
  explicit ScopedAppHandle(QWidget* appHandle) : saved_(Application_Handle) { Application_Handle = appHandle; }
  ~ScopedAppHandle() { Application_Handle = saved_; }
  ScopedAppHandle(const ScopedAppHandle&) = delete;
  ScopedAppHandle& operator=(const ScopedAppHandle&) = delete;

 private:
  QWidget* saved_;
};

// Settings names.
inline constexpr const char* kDeliverable = "Ostrilen";
inline constexpr const char* kFormKey = "F_Parameters";
inline constexpr const char* kUrlKey = "F_Parameters/ElEdit_URL_Ostrilen";
inline constexpr const char* kServiceKey = "Service";

}  // namespace Ostrilen
