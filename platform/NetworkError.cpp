/*
 * Turns libcurl result codes, MySQL connector and server error numbers, and FTP replies to a
 * folder change into translated sentences for the user. Each public function makes a trimmed
 * QString of the library's or server's text, picks the words by code, and joins both in
 * withDetail, which appends an excerpt of that text in parentheses. Refused connections and
 * time-outs share connectWords. It is fed either libcurl's system error number or the number the
 * MySQL connector puts at the end of its message. Every sentence is translated in the "Network"
 * context.
 */
#include "platform/NetworkError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <curl/curl.h>
#include <errmsg.h>
#include <mysqld_error.h>

#include <cerrno>

#include "platform/TextCodec.h"

namespace zel {

namespace {

// The literals passed here are the keys looked up in the "Network" translations, so a changed
// literal no longer finds its translation.
QString tr(const char* text) { return QCoreApplication::translate("Network", text); }

// A refused connection, a time-out or another failure to reach the server, by the system's
// error number.
QString connectWords(long osError) {
  if (osError == ECONNREFUSED) return tr("the server refused the connection");
  if (osError == ETIMEDOUT) return tr("the server did not answer in time");
  // 0, meaning no system error is known, and every other number give this general sentence.
  return tr("no connection to the server could be made");
}

// What happened, in words; empty for a failure without words of its own.
QString words(int code, long osError) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return tr("the server was not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return tr("the proxy server was not found");
    case CURLE_COULDNT_CONNECT:
      // Only this code is refined by the system's error number, which tells a refused connection
      // from a time-out.
      return connectWords(osError);
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return tr("the server did not answer in time");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return tr("the server's certificate is not trusted");
    case CURLE_SSL_CACERT_BADFILE:
      return tr("the file of trusted certificates cannot be read");
    case CURLE_SSL_CONNECT_ERROR:
      return tr("no secure connection to the server could be made");
    case CURLE_USE_SSL_FAILED:
      return tr("the server offers no secure connection");
    case CURLE_LOGIN_DENIED:
      return tr("the server refused the login");
    case CURLE_REMOTE_ACCESS_DENIED:
      return tr("the server refused access");
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return tr("the file or folder does not exist on the server");
    case CURLE_GOT_NOTHING:
      return tr("the server closed the connection without an answer");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return tr("the connection was broken off");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return tr("the address is not valid");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
      return tr("the server's answer was not understood");
    case CURLE_ABORTED_BY_CALLBACK:
      return tr("the transfer was cancelled");
    // Codes without a case give empty words, and networkFailure then puts its general sentence in
    // their place.
    default:
      return {};
  }
}

QString databaseWords(unsigned errorNumber, const QString& libraryText) {
  switch (errorNumber) {
    case CR_UNKNOWN_HOST:
      return tr("the server was not found");
    case CR_CONN_HOST_ERROR:
    case CR_CONNECTION_ERROR:
    case CR_IPSOCK_ERROR:
    case CR_SOCKET_CREATE_ERROR: {
      // Captures the digits in parentheses at the very end of the connector's message. For "...
      // (111)" it passes 111 to connectWords. A message without such an ending passes 0, which
      // gives the general sentence.
      static const QRegularExpression systemError(QStringLiteral("\\((\\d+)\\)\\s*$"));
      const QRegularExpressionMatch m = systemError.match(libraryText);
      return connectWords(m.hasMatch() ? m.captured(1).toLong() : 0);
    }
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_SERVER_GONE_ERROR:
    case CR_ERR_NET_READ:
    case CR_ERR_NET_WRITE:
      return tr("the connection was broken off");
    case CR_SERVER_HANDSHAKE_ERR:
    case CR_MALFORMED_PACKET:
    case CR_VERSION_ERROR:
      return tr("the server's answer was not understood");
    case CR_SSL_CONNECTION_ERROR:
      return tr("no secure connection to the server could be made");
    case CR_PLUGIN_NOT_ALLOWED:
    case CR_AUTH_PLUGIN_CANNOT_LOAD:
    case CR_AUTH_PLUGIN_ERR:
    case ER_NOT_SUPPORTED_AUTH_MODE:
      return tr("the server asks for a login method that this program does not use");
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
      return tr("the server refused the login");
    case ER_DBACCESS_DENIED_ERROR:
    case ER_TABLEACCESS_DENIED_ERROR:
      return tr("the server refused access");
    case ER_HOST_NOT_PRIVILEGED:
    case ER_HOST_IS_BLOCKED:
      return tr("the server does not accept connections from this computer");
    case ER_BAD_DB_ERROR:
      return tr("the database does not exist on the server");
    case ER_NO_SUCH_TABLE:
      return tr("the table does not exist in the database");
    case ER_CON_COUNT_ERROR:
    case ER_TOO_MANY_USER_CONNECTIONS:
      return tr("the server has too many connections");
    // Unlike words(), every number gets some words here, so databaseFailure never needs a general
    // sentence of its own.
    default:
      return tr("the database server reported an error");
  }
}

// The words, followed by the library's or the server's text as an excerpt in parentheses: the
// text comes from outside and reaches the message box as it is bounded and made visible.
QString withDetail(const QString& said, const QString& detail) {
  // An empty detail leaves the words alone, without empty parentheses.
  return detail.isEmpty() ? said : said + QStringLiteral(" (") + excerpt(detail) + QStringLiteral(")");
}

}  // namespace

QString databaseFailure(unsigned errorNumber, std::string_view libraryText) {
  // The detail is trimmed before it is matched and shown; the pattern above also allows trailing
  // space before its end.
  const QString detail = QString::fromUtf8(libraryText.data(), static_cast<qsizetype>(libraryText.size())).trimmed();
  const QString text = databaseWords(errorNumber, detail);
  return withDetail(text, detail);
}

QString networkFailure(int code, std::string_view libraryText, long osError) {
  // When the handle's error text is empty, libcurl's general text for the code becomes the detail,
  // so the message still carries the library's words.
  QString detail = libraryText.empty()
                       ? QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)))
                       : QString::fromUtf8(libraryText.data(), static_cast<qsizetype>(libraryText.size()));
  detail = detail.trimmed();
  QString text = words(code, osError);
  if (text.isEmpty()) text = tr("the network transfer failed");
  return withDetail(text, detail);
}

QString folderFailure(long replyCode, std::string_view reply) {
  const QString detail = QString::fromUtf8(reply.data(), static_cast<qsizetype>(reply.size())).trimmed();
  // Any reply code but 550 is told as access refused, keeping the server's reply as the detail.
  if (replyCode != 550) return withDetail(tr("the server refused access"), detail);
  // 550 is the folder unavailable, missing or not open to the user; the servers' replies,
  // in English, tell which.
  static const QRegularExpression missing(
      QStringLiteral("no such|not found|n[o']t exist|can(no|')t find|non-?existent"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression refused(QStringLiteral("denied|permission|privilege|not allowed|forbidden"),
                                          QRegularExpression::CaseInsensitiveOption);
  // The missing-folder pattern is tested first, so a reply matching both, such as "not found or
  // permission denied", is told as a missing folder.
  if (missing.match(detail).hasMatch()) return withDetail(tr("the folder does not exist on the server"), detail);
  if (refused.match(detail).hasMatch()) return withDetail(tr("the server refused access"), detail);
  // A 550 whose text matches neither pattern names both possibilities.
  return withDetail(tr("the folder does not exist on the server, or the server refused access to it"), detail);
}

QString transferFailure(void* curl, int code, const char* errorBuffer) {
  // Starts at 0, the value that connectWords treats as no known system error.
  long osError = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
  // A null error buffer counts as empty text, so the code's general text is used as the detail.
  return networkFailure(code, errorBuffer ? std::string_view(errorBuffer) : std::string_view(), osError);
}

}  // namespace zel
