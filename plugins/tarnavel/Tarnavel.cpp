// The library unit of libTarnavel.so: its exported operations.
#include <memory>

#include "plugins/tarnavel/TarnavelTables.h"
#include "plugins/tarnavel/TarnavelSettingsDialog.h"
#include "platform/Numbers.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

void PluginStartup(const std::string& programFolder) { Set_DataFolder(programFolder); }

void PluginShutdown() {}

std::string Get_Parameters() {
  TDM dm;
  zel::SettingsStore store(cSettingsDeliverable);
  return Query_Template(store, dm);
}

std::string Get_Trimmed_SearchValue(const std::string& SearchValue, bool ForceTrim) {
  zel::SettingsStore store(cSettingsDeliverable);
  return Trimmed_SearchValue(store, SearchValue, ForceTrim);
}

std::string Search(QWidget* AppHandle, const std::string& Query, TProxy_Properties Proxy) {
  TAppHandleScope handOver(Application_Handle, AppHandle);
  return Service_Request("search?", Query, Proxy);
}

std::string get(int GeonameId, TProxy_Properties Proxy) {
  return Service_Request("get?", "geonameId=" + zel::formatInt(GeonameId), Proxy);
}

void Define_Parameters(QWidget* AppHandle, bool ShowDialog) {
  TAppHandleScope handOver(Application_Handle, AppHandle);
  TDM dm;
  TF_Parameters window(dm, Application_Handle);
  if (ShowDialog)
    window.ShowModal();
  else
    window.Store_Controls();  // resets the stored settings to the window's defaults
}

}  // namespace Tarnavel
