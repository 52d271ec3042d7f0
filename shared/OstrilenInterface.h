#pragma once
// Constants of the Ostrilen (GOV) place-search plug-in. The program and the plug-in
// compile this unit alike.
#include "shared/Exports.h"
#include "shared/ProxyProperties.h"

// Tokens of the GOV service's text answers.
inline constexpr const char* GovTokenArrow = " => ";
inline constexpr const char* GovTokenId = "[id]";
inline constexpr const char* GovTokenPosition = "[position]";
inline constexpr const char* GovTokenLon = "[lon]";
inline constexpr const char* GovTokenLat = "[lat]";
inline constexpr const char* GovTokenName = "[name]";
inline constexpr const char* GovTokenValue = "[value]";
inline constexpr const char* GovTokenLang = "[lang]";
inline constexpr const char* GovTokenType = "[type]";
inline constexpr const char* GovToken0 = "[0]";
inline constexpr const char* GovToken1 = "[1]";
inline constexpr const char* GovTokenStdClassObject = "stdClass Object";
inline constexpr const char* GovTokenArray = "Array";

// The plug-in's data folder below the program folder, and its object-type table file.
inline constexpr const char* OstrilenDataFolderName = "data_GOV/";
inline constexpr const char* OstrilenObjectTypesFileName = "T_GOV_ObjectTypes.txt";

// The operations that libOstrilen.so exports; the program binds them by name. Streams are
// byte strings, a bitmap is a QPixmap (null for none); results belong to the caller.
#include <QPixmap>
#include <string>
#include <string_view>

class QWidget;

namespace Ostrilen {

// Start-up, called by the program once its QApplication exists: data folder "data_GOV/"
// below `programFolder` (empty: the folder of the running program), the settings window's
// defaults stored, the icon list, the base address, the object-type table. `language`
// empty: the language of the system locale. A data folder that cannot be created or written
// throws, with a message for the user in that language; the library is then not started.
ZELVORA_EXPORT void PluginStartup(const std::string& programFolder = {}, const std::string& language = {});
// Exit work, called by the program before it ends.
ZELVORA_EXPORT void PluginShutdown();

// The settings window, shown modally (showDialog true); with showDialog false its defaults
// are stored at once. Afterwards the base address is read again.
ZELVORA_EXPORT void Define_Parameters(QWidget* appHandle, bool showDialog);
// The icon chosen for a GOV object type: iconIndex := its index (-1 for none) and the
// bitmap, or a null pixmap.
ZELVORA_EXPORT QPixmap getObjectType_Icon(int typeId, int& iconIndex);

// The service's answer (a text dump) to a search for a place name (UTF-8). Errors of the
// request (no connection, an error status, a bad proxy port) throw.
ZELVORA_EXPORT std::string searchByName(QWidget* appHandle, const std::string& searchValue, ProxyProperties proxy);
// The service's answer to the description of one object type.
ZELVORA_EXPORT std::string getTypeDescription(QWidget* appHandle, int typeId, const std::string& language,
                                              ProxyProperties proxy);
// The descriptions of a type text ("31 [1800-1900],105") as UTF-8, each with its year
// range, joined by ", "; known types come from the plug-in's cache.
ZELVORA_EXPORT std::string getTypeDescriptionStr(QWidget* appHandle, const std::string& typeIds,
                                                 const std::string& language, ProxyProperties proxy);

// The text dump (from the caller's current position) as the raw object document.
ZELVORA_EXPORT std::string Create_XML_from_List(std::string_view source);
// The raw object document as the "GOV-Objects" document; empty when it holds nothing.
ZELVORA_EXPORT std::string Get_Objects_from_XML(std::string_view source, bool includeWithoutPosition);
// The text dump straight as a "GOV-Objects" document (line-based reader).
ZELVORA_EXPORT std::string Get_Objects(std::string_view source);

}  // namespace Ostrilen
