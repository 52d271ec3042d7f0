// The library unit of libTarnavel.so: its exported operations.
#include <memory>

#include "plugins/tarnavel/TarnavelTables.h"
#include "plugins/tarnavel/TarnavelSettingsDialog.h"
#include "platform/Numbers.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "shared/TarnavelInterface.h"

namespace Tarnavel {

namespace {

// The started library. The exports share it between calls: PluginStartup makes it,
// PluginShutdown destroys it.
std::unique_ptr<TarnavelLibrary> started;

// Runs `work` on the started library; before start-up on one made for this call alone,
// whose data folder is the one start-up without a program folder gives.
template <class Work>
auto onLibrary(Work work) {
  if (started) return work(*started);
  TarnavelLibrary forThisCall({});
  return work(forThisCall);
}

}  // namespace

TarnavelLibrary* startedLibrary() { return started.get(); }

void PluginStartup(const std::string& programFolder) {
  started.reset();
  started = std::make_unique<TarnavelLibrary>(programFolder);
}

void PluginShutdown() { started.reset(); }

std::string Get_Parameters() {
  return onLibrary([](TarnavelLibrary& library) {
    TDM dm;
    zel::SettingsStore store(cSettingsDeliverable);
    return Query_Template(store, dm, library.dataFolder());
  });
}

std::string Get_Trimmed_SearchValue(const std::string& SearchValue, bool ForceTrim) {
  zel::SettingsStore store(cSettingsDeliverable);
  return Trimmed_SearchValue(store, SearchValue, ForceTrim);
}

std::string Search(QWidget* AppHandle, const std::string& Query, TProxy_Properties Proxy) {
  if (!started) return Service_Request(AppHandle, "search?", Query, Proxy);
  const TAppHandleScope handOver = started->handOver(AppHandle);
  return Service_Request(started->appHandle(), "search?", Query, Proxy);
}

std::string get(int GeonameId, TProxy_Properties Proxy) {
  // No window is handed over: a message has the library's owner, none outside a call.
  return Service_Request(started ? started->appHandle() : nullptr, "get?", "geonameId=" + zel::formatInt(GeonameId),
                         Proxy);
}

void Define_Parameters(QWidget* AppHandle, bool ShowDialog) {
  onLibrary([&](TarnavelLibrary& library) {
    const TAppHandleScope handOver = library.handOver(AppHandle);
    TDM dm;
    TF_Parameters window(dm, library.dataFolder(), library.appHandle());
    if (ShowDialog)
      window.ShowModal();
    else
      window.Store_Controls();  // resets the stored settings to the window's defaults
  });
}

}  // namespace Tarnavel
