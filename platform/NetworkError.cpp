#include "platform/NetworkError.h"

#include <QCoreApplication>
#include <curl/curl.h>

#include <cerrno>

namespace zel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Network", text); }

// What happened, in words; empty for a failure without words of its own.
QString words(int code, long osError) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return tr("the server was not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
      return tr("the proxy server was not found");
    case CURLE_COULDNT_CONNECT:
      if (osError == ECONNREFUSED) return tr("the server refused the connection");
      if (osError == ETIMEDOUT) return tr("the server did not answer in time");
      return tr("no connection to the server could be made");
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
    default:
      return {};
  }
}

}  // namespace

QString networkFailure(int code, std::string_view libraryText, long osError) {
  QString detail = libraryText.empty()
                       ? QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)))
                       : QString::fromUtf8(libraryText.data(), static_cast<qsizetype>(libraryText.size()));
  detail = detail.trimmed();
  QString text = words(code, osError);
  if (text.isEmpty()) text = tr("the network transfer failed");
  return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QStringLiteral(")");
}

QString transferFailure(void* curl, int code, const char* errorBuffer) {
  long osError = 0;
  curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
  return networkFailure(code, errorBuffer ? std::string_view(errorBuffer) : std::string_view(), osError);
}

}  // namespace zel
