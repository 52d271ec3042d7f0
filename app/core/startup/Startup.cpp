#include "app/core/startup/Startup.h"
#include "app/core/startup/AppContext.h"
#include "app/core/maps/MapArchives.h"
#include "app/core/maps/GoogleEarthExport.h"
#include "app/core/maps/MapMarkerFile.h"

#include <QCoreApplication>
#include <QString>

#include "app/core/data/PlaceTables.h"
#include "platform/FileUtil.h"
#include "platform/ProgramFolders.h"
#include "app/core/data/MapList.h"
#include "app/core/data/TableStorage.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/UiService.h"
#include "shared/KmlTypes.h"
#include "shared/OstrilenInterface.h"
#include "shared/TarnavelInterface.h"

namespace {

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Copies `from` to `to` when `to` is missing or differs; a failure leaves `to` as it was.
void copyWhenDifferent(const std::string& from, const std::string& to) {
  if (from == to || !zel::fileExists(from)) return;
  try {
    std::string data = zel::readFile(from);
    if (zel::fileExists(to) && zel::readFile(to) == data) return;
    zel::writeFileAtomic(to, data);
  } catch (const std::exception&) {
    // The page or the styles are missing then; the program runs on.
  }
}

}  // namespace

QString startLibraries(const std::string& programFolder, const std::string& language) {
  Tarnavel::PluginStartup(programFolder);
  Quenlo_Initialize();
  try {
    Ostrilen::PluginStartup(programFolder, language);
  } catch (const std::exception& e) {
    // The library's message names its folder, why and what to do, in the program's language.
    const QString reason = QString::fromUtf8(e.what());
    zel::ui().message(
        nullptr, zel::MsgType::Warning,
        QCoreApplication::translate("Startup", "The program starts without the search in GOV:\n\n%1").arg(reason));
    return reason;
  }
  return {};
}

void stopLibraries() {
  Quenlo_Finalize();
  Ostrilen::PluginShutdown();
  Tarnavel::PluginShutdown();
}

zel::Translation& programTranslation() {
  static zel::Translation translation("Zelvora", true);
  return translation;
}

std::string setStartLanguage(const QStringList& arguments) {
  std::string code =
      arguments.size() > 1 ? zel::lowerAscii(arguments.at(1).toStdString()) : zel::Translation::systemLanguage();
  programTranslation().setLanguage(code);
  return code;
}

void initApplication(AppContext& context) {
  initApplication(context, zel::fromQString(QCoreApplication::applicationDirPath()));
}

void initApplication(AppContext& context, const std::string& programFolder) {
  AppFolders& folders = context.folders;
  folders.program = withSlash(programFolder);
  // The folders the program writes stay beside it when the user may write there; an
  // installed program keeps them below the user's data folder. What is installed read-only
  // (flags, map page, system styles) comes from the installation's share folder.
  const std::string writable = zel::writableFolderRoot(folders.program);
  const std::string readOnly = zel::readOnlyFolder(folders.program);
  folders.data = writable + "data/";
  folders.kml = writable + "kml/";
  folders.flags = readOnly + "images/flags/";
  folders.images = readOnly + "images/";
  folders.xml = writable + "xml/";
  folders.gm = writable + "gm/";
  // A folder that cannot be created is not reported here: the first file operation in it
  // fails later with its own message. The installed folders exist already.
  for (const std::string* f : {&folders.data, &folders.kml, &folders.flags, &folders.images, &folders.xml, &folders.gm})
    if (f->compare(0, writable.size(), writable) == 0) zel::forceDirectories(*f);
  installUserFiles(folders, readOnly);

  // Upgrades the place-table files and opens both place tables. A damaged file does not
  // stop the program: it is kept aside, and the user learns where.
  context.placeTables.setDataFolder(folders.data);
  for (const zel::DamagedTableFile& d : updateTableStructures(context.placeTables))
    zel::ui().message(nullptr, zel::MsgType::Warning, zel::damagedTableWarning(d));

  // The map-archive list and every map-index file below the data folder.
  loadMapsArchives(context);
}

void installUserFiles(const AppFolders& folders, const std::string& readOnlyFolder) {
  // The map page reads the marker file beside itself, so it must stand in the gm folder the
  // program writes; a newer installed page replaces an older copy.
  copyWhenDifferent(readOnlyFolder + "gm/" + GmPageFileName, folders.gm + GmPageFileName);
  // A first user style file, so that the first Google Earth export has numbered icons. Never
  // replaces the user's own file.
  const std::string userStyles = folders.data + GeStyleFileBase + "_User.ini";
  const std::string initial = readOnlyFolder + "data/" + GeStyleFileBase + "_Initial.ini";
  if (!zel::fileExists(userStyles) && zel::fileExists(initial)) {
    try {
      std::string text = zel::readFile(initial);
      const std::string icons = "file://" + readOnlyFolder + "kml-icons";
      text = zel::replaceAll(text, "@ICON_FOLDER@", icons);
      zel::writeFileAtomic(userStyles, text);
    } catch (const std::exception&) {
    }
  }
}
