#include "plugins/ostrilen/Ostrilen.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTranslator>
#include <memory>
#include <stdexcept>

#include "plugins/ostrilen/OstrilenTables.h"
#include "plugins/ostrilen/OstrilenSettingsDialog.h"
#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "plugins/ostrilen/OstrilenAnswerConverter.h"
#include "plugins/ostrilen/OstrilenLimits.h"
#include "platform/InstalledDefaults.h"
#include "platform/ProgramFolders.h"
#include "platform/ProtectedPassword.h"
#include "plugins/ostrilen/OstrilenTableStorage.h"
#include "platform/SettingsStore.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"
#include "platform/UiService.h"

namespace Ostrilen {

namespace {

// The started library. The exports share it between calls: PluginStartup makes it,
// PluginShutdown destroys it.
std::unique_ptr<OstrilenLibrary> started;

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string hostProgramFolder(const std::string& programFolder) {
  return withSlash(programFolder.empty() ? zel::fromQString(QCoreApplication::applicationDirPath()) : programFolder);
}

// The catalogue code of a language ("de_de" for the system locale's "de_DE", when `language`
// is empty); a region's code falls back to its language's catalogues, as the program's own
// translation does. English is the source language: it loads none; nor does the C locale's
// "c", which is no language code.
std::string catalogueCode(const std::string& language) {
  const std::string code =
      zel::fromQString((language.empty() ? QLocale::system().name() : zel::toQString(language)).toLower());
  return code.substr(0, code.find('_')) == "en" ? std::string() : code;
}

// The folder of the library's catalogues.
QString translationsFolder(const std::string& programFolder) {
  return zel::toQString(zel::readOnlyFolder(programFolder) + "translations");
}

// The library's catalogues for the platform's texts.
QString libraryText(const char* context, const char* text, const void* library) {
  return static_cast<const OstrilenLibrary*>(library)->translate(context, text);
}

}  // namespace

OstrilenLibrary* startedLibrary() { return started.get(); }

OstrilenLibrary& requireStartedLibrary() {
  if (!started) throw std::runtime_error("The Ostrilen library has not been started.");
  return *started;
}

OstrilenLibrary::OstrilenLibrary(const std::string& programFolder, const std::string& language)
    : programFolder_(hostProgramFolder(programFolder)),
      dm_(zel::writableFolderRoot(programFolder_) + OstrilenDataFolderName),
      translation_(SettingsDeliverable, translationsFolder(programFolder_)) {
  // The library's language first: a data folder that cannot be made is told in it.
  loadTranslations(language);
  if (int error = 0; !zel::forceDirectories(dm_.dataFolder, error))
    throw std::runtime_error(
        zel::fromQString(zel::dataFolderNotCreatedError(dm_.dataFolder, error, libraryText, this)));
  // The cache of type descriptions and the icon choices are written there as the library works.
  if (const int error = zel::folderWriteError(dm_.dataFolder); error != 0)
    throw std::runtime_error(
        zel::fromQString(zel::dataFolderNotWritableError(dm_.dataFolder, error, libraryText, this)));

  defineParameters(nullptr, false);

  try {
    loadTable(dm_, dm_.govObjectTypes);
  } catch (const std::exception& e) {
    // A damaged object-type table does not stop the host program: it is kept for the user,
    // and the types are asked from GOV again as they occur.
    const zel::DamagedTableFile kept =
        zel::keepDamagedTable(tableFileName(dm_, dm_.govObjectTypes, {}), e, libraryText, this);
    dm_.govObjectTypes.close();
    dm_.govObjectTypes.clearFieldDefs();
    zel::ui().message(nullptr, zel::MsgType::Warning, zel::damagedTableWarning(kept, libraryText, this));
  }
  ensureObjectTypeFields(dm_);
}

void OstrilenLibrary::followProgramLanguage() {
  const std::string program = zel::Translation::programLanguage();
  if (!program.empty() && program != language_) loadTranslations(program);
}

void OstrilenLibrary::loadTranslations(const std::string& language) {
  language_ = language;
  translation_.setLanguage(catalogueCode(language));
}

QString OstrilenLibrary::translate(const char* context, const char* text) const {
  return translation_.text(context, text);
}

std::string defaultServiceBaseUrl() {
  {
    zel::SettingsStore store(SettingsDeliverable);
    if (auto url = store.readText("", "DefaultServiceBaseUrl")) return *url;
  }
  return zel::installedDefault(QStringLiteral(":/Ostrilen/Ostrilen_defaults.conf"), "ServiceBaseUrl")
      .value_or(std::string());
}

void OstrilenLibrary::loadServiceUrl() {
  zel::SettingsStore store(SettingsDeliverable);
  if (store.keyExists(ParametersKey)) {
    if (auto url = store.readText(UrlKey, "Text")) {
      // Blanks around a pasted address are no part of it; a cleared address means the default.
      const std::string_view given = zel::trimmed(*url);
      serviceBaseUrl_ = given.empty() ? defaultServiceBaseUrl() : std::string(given);
    }
  }
  // The requests append their script names: the address always ends with "/".
  if (serviceBaseUrl_.empty() || serviceBaseUrl_.back() != '/') serviceBaseUrl_ += '/';
}

std::string serviceUserName() {
  zel::SettingsStore store(SettingsDeliverable);
  return store.readText(ServiceKey, "UserName").value_or("");
}

std::string servicePassword() {
  zel::SettingsStore store(SettingsDeliverable);
  return zel::readProtectedText(store, ServiceKey, "Password").value_or("");
}

void PluginStartup(const std::string& programFolder, const std::string& language) {
  started.reset();
  started = std::make_unique<OstrilenLibrary>(programFolder, language);
}

void PluginShutdown() { started.reset(); }

QPixmap OstrilenLibrary::objectTypeIcon(int typeId, int& iconIndex) const {
  iconIndex = -1;
  const zel::MemTable& t = dm_.govObjectTypes;
  int typeField = t.fieldIndex("typeId");
  int iconField = t.fieldIndex("iconId");
  if (typeField < 0 || iconField < 0) return {};
  auto row = t.locate(typeField, zel::Value{static_cast<std::int64_t>(typeId)});
  if (!row || t.isNullAt(*row, iconField)) return {};
  std::int64_t icon = t.asInt(*row, iconField);
  // An index that names none of the icons (a hand-edited file) counts as no icon.
  if (icon < 0 || icon >= static_cast<std::int64_t>(iconList_.size())) return {};
  iconIndex = static_cast<int>(icon);
  return iconBitmap(iconList_[static_cast<std::size_t>(icon)]);
}

QPixmap getObjectType_Icon(int typeId, int& iconIndex) {
  if (const OstrilenLibrary* library = startedLibrary()) return library->objectTypeIcon(typeId, iconIndex);
  iconIndex = -1;
  return {};
}

void OstrilenLibrary::defineParameters(QWidget* appHandle, bool showDialog) {
  const AppHandleScope handOver = this->handOver(appHandle);
  {
    OstrilenSettingsDialog window(this, appHandle_);
    if (showDialog) {
      window.exec();
    } else {
      // The address the user entered in the window stays; only a missing one gets the default.
      window.restoreSettings();
      window.storeSettings();
      iconList_ = window.icons();
    }
  }
  loadServiceUrl();
}

void Define_Parameters(QWidget* appHandle, bool showDialog) {
  if (OstrilenLibrary* library = startedLibrary()) {
    library->defineParameters(appHandle, showDialog);
    return;
  }
  // Before start-up, after exit and after a start that failed, the window works on the settings
  // alone: it lists no object types, and nothing of it is kept. Its texts are in the program's
  // language.
  zel::Translation translation(SettingsDeliverable, translationsFolder(hostProgramFolder({})));
  translation.setLanguage(catalogueCode(zel::Translation::programLanguage()));
  OstrilenSettingsDialog window(nullptr, appHandle, &translation);
  if (showDialog) {
    window.exec();
  } else {
    window.restoreSettings();
    window.storeSettings();
  }
}

QPixmap iconBitmap(const QImage& icon) {
  QImage img = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
  }
  return QPixmap::fromImage(img);
}

std::vector<QImage> makeIconStrip() {
  std::vector<QImage> icons;
  auto paint = [&](auto draw) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    icons.push_back(img);
  };
  const QColor outline(40, 40, 40);
  // 0: administrative unit: a flag on a pole.
  paint([&](QPainter& p) {
    p.setPen(QPen(outline, 1.5));
    p.drawLine(QPointF(3, 1.5), QPointF(3, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(3.5, 2), QPointF(14, 5), QPointF(3.5, 8.5)}));
  });
  // 1: water: three waves.
  paint([&](QPainter& p) {
    p.setPen(QPen(QColor(20, 90, 210), 1.6));
    for (int y : {4, 8, 12}) {
      QPainterPath w(QPointF(1, y));
      w.quadTo(QPointF(4.5, y - 3), QPointF(8, y));
      w.quadTo(QPointF(11.5, y + 3), QPointF(15, y));
      p.drawPath(w);
    }
  });
  // 2: area: a green field with a border.
  paint([&](QPainter& p) {
    p.setPen(QPen(QColor(30, 100, 30), 1));
    p.setBrush(QColor(120, 200, 100));
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 2, 2);
  });
  // 3: populated place: a house.
  paint([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 40, 30));
    p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(8, 1.5), QPointF(15, 8)}));
    p.setBrush(QColor(150, 110, 60));
    p.drawRect(QRectF(3, 8, 10, 7));
    p.setBrush(QColor(60, 40, 20));
    p.drawRect(QRectF(7, 10, 3, 5));
  });
  // 4: road: a grey band with a dashed middle line.
  paint([&](QPainter& p) {
    p.setPen(QPen(QColor(110, 110, 110), 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(1, 15), QPointF(15, 1));
    p.setPen(QPen(QColor(250, 220, 60), 1, Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(1, 15), QPointF(15, 1));
  });
  // 5: building: a church with a cross.
  paint([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 150));
    p.drawRect(QRectF(2, 8, 12, 7));
    p.drawRect(QRectF(6, 4, 4, 5));
    p.setPen(QPen(outline, 1.2));
    p.drawLine(QPointF(8, 0.5), QPointF(8, 4));
    p.drawLine(QPointF(6.5, 1.8), QPointF(9.5, 1.8));
  });
  // 6: terrain: a mountain with a snow cap.
  paint([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 95, 50));
    p.drawPolygon(QPolygonF({QPointF(0.5, 15), QPointF(8, 2), QPointF(15.5, 15)}));
    p.setBrush(QColor(235, 235, 240));
    p.drawPolygon(QPolygonF({QPointF(5.7, 6), QPointF(8, 2), QPointF(10.3, 6)}));
  });
  // 7: under water: a dark disc with a wave.
  paint([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 40, 110));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(QColor(120, 180, 250), 1.4));
    QPainterPath w(QPointF(3, 8));
    w.quadTo(QPointF(5.5, 5.5), QPointF(8, 8));
    w.quadTo(QPointF(10.5, 10.5), QPointF(13, 8));
    p.drawPath(w);
  });
  // 8: vegetation: a tree.
  paint([&](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 30));
    p.drawRect(QRectF(7, 10, 2, 5.5));
    p.setBrush(QColor(30, 140, 40));
    p.drawEllipse(QRectF(2.5, 1, 11, 10));
  });
  // 9: anything else: a marker dot.
  paint([&](QPainter& p) {
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(240, 140, 20));
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
  });
  return icons;
}

}  // namespace Ostrilen
