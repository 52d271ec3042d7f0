#include <QApplication>
#include <QIcon>
#include <memory>

#include "app/core/startup/AppContext.h"
#include "app/gui/MainWindow.h"
#include "platform/Guard.h"
#include "platform/ScopeExit.h"
#include "app/core/startup/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Texts are translated where they are set, so the browser and the tables are never
  // touched by a language switch.
  const std::string language = setStartLanguage(QApplication::arguments());
  // No display name: the window manager shows the main window's caption exactly as it is set
  // ("Zelvora - V<version>"), without Qt appending the program's name to it.
  QApplication::setApplicationName(QStringLiteral("Zelvora"));
  // The main window and every dialog show the program's icon; the desktop entry names it.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/Zelvora/zelvora.svg")));
  QApplication::setDesktopFileName(QStringLiteral("zelvora"));

  // The libraries' own start-up, now that the application object exists.
  const zel::ScopeExit libraryExit([] { stopLibraries(); });
  QString govUnavailable;
  if (!zel::guarded(nullptr, [&] { govUnavailable = startLibraries({}, language); })) return 1;

  // What the program owns lives here, made before the main window and freed after it: only
  // once no handler is left running are the lists and the data module freed.
  AppContext context;
  context.govUnavailable = govUnavailable;
  int result = 0;
  {
    auto mainWindow = std::make_unique<MainWindow>(context, zel::BrowserEngine::On);
    if (!zel::guarded(mainWindow.get(), [&context] { initApplication(context); })) return 1;
    mainWindow->show();
    result = QApplication::exec();
  }
  return result;
}
