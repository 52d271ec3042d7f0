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
    PlaceTables dm;
    zel::SettingsStore store(SettingsDeliverable);
    return queryTemplate(store, dm, library.dataFolder());
  });
}

std::string Get_Trimmed_SearchValue(const std::string& searchValue, bool forceTrim) {
  zel::SettingsStore store(SettingsDeliverable);
  return trimmedSearchValue(store, searchValue, forceTrim);
}

std::string Search(QWidget* appHandle, const std::string& query, ProxyProperties proxy) {
  if (!started) return serviceRequest("search?", query, proxy);
  const AppHandleScope handOver = started->handOver(appHandle);
  return serviceRequest("search?", query, proxy);
}

std::string get(int geonameId, ProxyProperties proxy) {
  return serviceRequest("get?", "geonameId=" + zel::formatInt(geonameId), proxy);
}

void Define_Parameters(QWidget* appHandle, bool showDialog) {
  onLibrary([&](TarnavelLibrary& library) {
    const AppHandleScope handOver = library.handOver(appHandle);
    PlaceTables dm;
    TarnavelSettingsDialog window(dm, library.dataFolder(), library.appHandle());
    if (showDialog)
      window.exec();  // modal, centred on the screen
    else
      window.storeControls();  // resets the stored settings to the window's defaults
  });
}

}  // namespace Tarnavel
