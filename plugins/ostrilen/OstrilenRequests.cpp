#include "plugins/ostrilen/OstrilenRequests.h"

#include <QString>
#include <climits>
#include <optional>
#include <stdexcept>

#include "plugins/ostrilen/OstrilenTables.h"
#include "plugins/ostrilen/OstrilenAnswerConverter.h"
#include "platform/TextLines.h"
#include "platform/Http.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "plugins/ostrilen/OstrilenTableStorage.h"

namespace Ostrilen {

namespace {

constexpr const char* Context = "OstrilenRequests";

// The service's credentials for a request to `url`. Over HTTPS they always go; over plain
// HTTP only to a server the user agreed to send them to unencrypted: asked once per server,
// a yes kept for it in the library's data folder. A no sends nothing and throws, naming the
// setting that leads to HTTPS. Without a stored user name there is nothing to withhold.
void addCredentials(zel::http::Client& client, OstrilenLibrary& library, const std::string& url) {
  const std::string user = serviceUserName();
  if (user.empty()) return;
  // An address the request cannot use gets no credentials; the request tells what is wrong.
  const std::optional<zel::http::ServerAddress> server = zel::http::serverOf(url);
  if (!server) return;
  if (!server->encrypted) {
    const zel::TrustedSite site{zel::TrustedService::Http, server->host, server->port};
    if (!zel::unencryptedAllowed(library.dataFolder(), site)) {
      library.followProgramLanguage();
      const QString question =
          library
              .translate(Context, QT_TRANSLATE_NOOP("OstrilenRequests",
                                                    "The GOV server \"%1\" is addressed without encryption "
                                                    "(http://). Your GOV user name and password would cross the "
                                                    "network unencrypted, readable to anyone on the way.\n\n"
                                                    "Send them unencrypted to this server? A Yes is kept for this "
                                                    "server; after a No nothing is sent, and you are asked again."))
              .arg(zel::excerpt(server->host));
      // Sending a password in the clear is never the answer by reflex: Enter answers No.
      if (zel::ui().message(
              library.appHandle(), zel::MsgType::Confirmation, question, zel::MsgButtons::YesNoDefaultNo,
              library.translate(Context, QT_TRANSLATE_NOOP("OstrilenRequests", "GOV without encryption"))) !=
          zel::MsgAnswer::Yes)
        throw std::runtime_error(zel::fromQString(library.translate(
            Context, QT_TRANSLATE_NOOP("OstrilenRequests",
                                       "Your GOV user name and password were not sent unencrypted. Enter an "
                                       "address beginning with https:// as \"URL for GOV webservices\" under "
                                       "\"GOV - Options\"."))));
      zel::allowUnencrypted(library.dataFolder(), site);
    }
  }
  client.username = user;
  client.password = servicePassword();
}

// POSTs the form body to the address with the service's credentials and the caller's proxy.
// The credentials go to this address only: the HTTP layer follows no redirect.
std::string request(OstrilenLibrary& library, const std::string& url, const ProxyProperties& proxy) {
  zel::http::Client client;
  applyProxySettings(client, proxy);
  addCredentials(client, library, url);
  return client.post(url, FormBody, "application/x-www-form-urlencoded").body;
}

// The text of a description line after its marker and the arrow: from the 1-based position
// of the marker plus 7, or from the seventh character when the line has no marker.
std::string textAfterMarker(const std::string& line, const char* marker) {
  std::size_t p = line.find(marker);
  std::size_t start = (p == std::string::npos ? 0 : p + 1) + 6;
  return start < line.size() ? line.substr(start) : std::string();
}

}  // namespace

std::string escapeUrlValue(std::string_view value) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  for (char ch : value) {
    auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

namespace {

// The description script's answer for one type number.
std::string requestTypeDescription(OstrilenLibrary& library, int typeId, const std::string& language,
                                   const ProxyProperties& proxy) {
  return request(library,
                 library.serviceBaseUrl() + "getTypeDescription.php?typeId=" + zel::formatInt(typeId) +
                     "&language=" + escapeUrlValue(language),
                 proxy);
}

}  // namespace

std::string searchByName(QWidget* appHandle, const std::string& searchValue, ProxyProperties proxy) {
  OstrilenLibrary& library = requireStartedLibrary();
  const AppHandleScope handOver = library.handOver(appHandle);
  return request(library, library.serviceBaseUrl() + "searchByName.php?Ort=" + escapeUrlValue(searchValue), proxy);
}

std::string getTypeDescription(QWidget* appHandle, int typeId, const std::string& language, ProxyProperties proxy) {
  OstrilenLibrary& library = requireStartedLibrary();
  const AppHandleScope handOver = library.handOver(appHandle);
  return requestTypeDescription(library, typeId, language, proxy);
}

std::string lookupTypeDescription(OstrilenLibrary& library, int typeId, const std::string& language,
                                  const ProxyProperties& proxy) {
  PlaceTables& dm = library.dm();
  zel::MemTable& t = dm.govObjectTypes;
  if (auto row = t.locate(t.field("typeId"), zel::Value{static_cast<std::int64_t>(typeId)}))
    return t.asString(*row, t.field("locale_name"));

  const std::string answer = requestTypeDescription(library, typeId, language, proxy);
  const std::vector<std::string_view> lines = zel::splitLines(answer);
  if (lines.size() <= 6) return {};
  std::string first = textAfterMarker(trimControl(lines[4]), GovToken0);
  std::string second = textAfterMarker(trimControl(lines[5]), GovToken1);
  std::string description;
  if (first.find("getTypeDescription") == std::string::npos)
    description = second.empty() ? first : first + " (" + second + ")";

  if (!description.empty() || typeId == 0) {
    loadTable(dm, t);
    std::size_t row = t.appendRecord();
    t.set(row, t.field("typeId"), zel::Value{static_cast<std::int64_t>(typeId)});
    t.set(row, t.field("locale_name"), zel::Value{description});
    t.set(row, t.field("iconId"), zel::Value{std::int64_t{-1}});
    saveTable(dm, t);
  }
  return description;
}

std::string getTypeDescriptionStr(QWidget* appHandle, const std::string& typeIds, const std::string& language,
                                  ProxyProperties proxy) {
  OstrilenLibrary& library = requireStartedLibrary();
  const AppHandleScope handOver = library.handOver(appHandle);
  std::string result;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = typeIds.find(',', start);
    std::string part = typeIds.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string range, number;
    std::size_t bracket = part.find('[');
    if (bracket != std::string::npos) {
      range = " " + part.substr(bracket);
      number = trimControl(part.substr(0, bracket));
    } else {
      number = trimControl(part);
    }
    // An empty part (no type, or blanks between commas) names no type and is passed over.
    if (!number.empty() || !range.empty()) {
      auto n = zel::parseInt(number);
      if (!n || *n < INT_MIN || *n > INT_MAX)
        throw std::runtime_error("'" + number + "' is not a valid GOV type number (in \"" + typeIds + "\").");
      std::string text = lookupTypeDescription(library, static_cast<int>(*n), language, proxy) + range;
      result = result.empty() ? text : result + ", " + text;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

}  // namespace Ostrilen
