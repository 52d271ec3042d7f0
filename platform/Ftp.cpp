#include "platform/Ftp.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QCoreApplication>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <ctime>
#include <random>

#include "platform/CurlSetup.h"
#include "platform/FileUtil.h"
#include "platform/NetworkError.h"
#include "platform/Numbers.h"
#include "platform/ResponsiveWait.h"
#include "platform/TextCodec.h"

namespace zel::ftp {

namespace {

// The texts of failures are shown to the user as they are: in the user's language.
QString tr(const char* text) { return QCoreApplication::translate("Network", text); }

std::string text(const QString& s) { return fromQString(s); }

FtpError controlCharacters() {
  return FtpError(text(tr("A remote name must not contain control characters.")), CURLE_URL_MALFORMAT);
}

void globalInit() {
  if (!setUpCurl()) throw FtpError(text(tr("The FTP library could not be initialised.")), -1);
}

struct Sink {
  std::string data;
  std::size_t limit = 0;
  bool tooLarge = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->data.size() + n > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  sink->data.append(data, n);
  return n;
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// The server's replies on the control connection, which libcurl hands to the header callback
// line by line: the last one is kept, without its line end and within a bound.
size_t keepReply(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  static_cast<std::string*>(user)->assign(line.substr(0, 1024));
  return n;
}

struct Source {
  std::string_view data;
  std::size_t pos = 0;
};

size_t onRead(char* buffer, size_t size, size_t count, void* user) {
  auto* src = static_cast<Source*>(user);
  const size_t n = std::min(size * count, src->data.size() - src->pos);
  std::copy_n(src->data.data() + src->pos, n, buffer);
  src->pos += n;
  return n;
}

// A name or folder part as it may stand in an address: control characters are refused,
// everything but unreserved characters is percent-encoded.
std::string encodePart(std::string_view part) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : part) {
    if (c < 0x20 || c == 0x7F) throw controlCharacters();
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

void checkName(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    throw FtpError(text(tr("\"%1\" is not a file name.").arg(toQString(name))), CURLE_URL_MALFORMAT);
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) throw controlCharacters();
}

}  // namespace

struct HandshakeCheck {
  std::string pinned;   // DER form of the pinned certificate; empty when none is pinned
  std::string control;  // DER form of the certificate the login was made under
  std::string last;     // DER form of the certificate of the last handshake
  bool expired = false;
  bool otherDataCertificate = false;
};

namespace {

// The libcurl handle of a connection; freeing it ends the connection.
struct Connection {
  CurlHandle curl{curl_easy_init()};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  long timedOutAfterMs = 0;  // the deadline that the last request outlasted; 0: none
  bool cancelled = false;    // the user cancelled a request: the connection makes no other
};

}  // namespace

struct Client::Impl : Connection {};

Client::Client(Settings settings) : settings_(std::move(settings)), handshakes_(std::make_unique<HandshakeCheck>()) {}

Client::~Client() = default;

namespace {

// The server part of the settings' host, with the port when it names one: without "ftp://", a
// path or credentials.
std::string serverAddress(const Settings& s) {
  std::string host = s.host;
  if (auto p = host.find("://"); p != std::string::npos) host = host.substr(p + 3);
  if (auto p = host.find('/'); p != std::string::npos) host.resize(p);
  if (auto p = host.find('@'); p != std::string::npos) host = host.substr(p + 1);  // no credentials in the address
  for (unsigned char c : host)
    if (c <= 0x20 || c == 0x7F)
      throw FtpError(text(tr("\"%1\" is not a server name.").arg(toQString(s.host))), CURLE_URL_MALFORMAT);
  if (host.empty()) throw FtpError(text(tr("No FTP server is given.")), CURLE_URL_MALFORMAT);
  return host;
}

bool namesPort(const std::string& address) { return address.find(':') != std::string::npos && address.front() != '['; }

}  // namespace

TrustedSite trustedSite(const Settings& settings) {
  const std::string address = serverAddress(settings);
  if (!namesPort(address)) return {TrustedService::Ftp, address, settings.port};
  const std::size_t colon = address.rfind(':');
  const auto port = parseInt(std::string_view(address).substr(colon + 1));
  return {TrustedService::Ftp, address.substr(0, colon), port ? static_cast<int>(*port) : -1};
}

std::string Client::url(const std::string& name) const {
  const std::string host = serverAddress(settings_);
  const bool hasPort = namesPort(host);
  std::string u = "ftp://" + host;
  if (!hasPort) u += ":" + std::to_string(settings_.port);
  u += '/';
  std::string_view dir = dir_;
  if (!dir.empty() && dir.front() == '/') {
    u += "%2F";
    while (!dir.empty() && dir.front() == '/') dir.remove_prefix(1);
  }
  while (!dir.empty()) {
    const std::size_t slash = dir.find('/');
    std::string_view part = dir.substr(0, slash);
    if (!part.empty()) u += encodePart(part) + "/";
    if (slash == std::string_view::npos) break;
    dir.remove_prefix(slash + 1);
  }
  return u + encodePart(name);
}

void Client::ensureConnected() const {
  if (!connected_ || !d_) throw FtpError(text(tr("The FTP server is not connected.")), CURLE_COULDNT_CONNECT);
  // Each operation's failure is told on its own: a data connection that showed another
  // certificate in an earlier one is not this one's reason.
  handshakes_->otherDataCertificate = false;
}

namespace {

// Stops a request whose wait was interrupted (the user's cancel, the deadline).
int stopWhenInterrupted(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return waitInterrupted() ? 1 : 0; }

// Runs one request on the client's handle with the common settings, for at most `deadlineMs`;
// returns libcurl's code. A request that outlasted its deadline notes it in `timedOutAfterMs`;
// one that the user cancelled throws OperationCancelled.
CURLcode perform(Connection& connection, const Settings& s, const std::string& url, long deadlineMs) {
  if (connection.cancelled) throw OperationCancelled();
  CURL* curl = connection.curl.get();
  char* errorBuffer = connection.errorBuffer;
  long& timedOutAfterMs = connection.timedOutAfterMs;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERNAME, s.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, s.password.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  // Explicit TLS (AUTH TLS) for the login and the data, required unless the user agreed that
  // the server may be used without: a server that refuses it then gets no login at all.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(s.plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // A certificate the user trusted for this server is compared as it stands during the
  // handshake (see verifyHandshake); its name need not be the server's (a host's shared
  // certificate often names the host, not the site). A trusted file that is not pinned takes
  // the place of the system's authorities: neither their file nor their folder is used then.
  const bool pinned = s.certificatePinned && !s.trustedCertificateFile.empty();
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, pinned ? 0L : 2L);
  if (!s.trustedCertificateFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, s.trustedCertificateFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  } else if (!s.authorityFolder.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAPATH, s.authorityFolder.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, deadlineMs);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenInterrupted);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, (s.connectTimeoutMs + 999) / 1000);
  if (s.passive) {
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);
  } else {
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
  }
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  errorBuffer[0] = 0;
  // The windows keep answering while the server is waited for, until the deadline or the
  // user's cancel; libcurl's own time-out stands for the deadline too.
  CURLcode rc = CURLE_OK;
  timedOutAfterMs = 0;
  const auto start = std::chrono::steady_clock::now();
  const WaitEnd end =
      waitResponsive([&] { rc = curl_easy_perform(curl); }, {std::chrono::milliseconds(deadlineMs), {}});
  if (end == WaitEnd::Cancelled) {
    connection.cancelled = true;
    throw OperationCancelled();
  }
  const bool outlasted = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(deadlineMs);
  if (end == WaitEnd::TimedOut || (rc == CURLE_OPERATION_TIMEDOUT && outlasted)) {
    timedOutAfterMs = deadlineMs;
    if (rc == CURLE_OK) rc = CURLE_OPERATION_TIMEDOUT;
  }
  return rc;
}

// The verification of every handshake, of the control connection and of each data
// connection: the server's certificate is kept, and then
// - a data connection must show the certificate the control connection showed;
// - an expired certificate fails, whoever issued or trusted it;
// - a pinned certificate is the only one that passes: compared as it stands, no authority
//   can vouch for another;
// - otherwise the certificate is verified against the authorities set for the connection.
int verifyHandshake(X509_STORE_CTX* store, void* data) {
  auto* h = static_cast<HandshakeCheck*>(data);
  X509* certificate = X509_STORE_CTX_get0_cert(store);
  if (!certificate) return 0;
  h->last = certificateDer(certificate);
  if (!h->control.empty() && h->last != h->control) {
    h->otherDataCertificate = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
    return 0;
  }
  if (X509_cmp_current_time(X509_get0_notAfter(certificate)) < 0) {
    h->expired = true;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_HAS_EXPIRED);
    return 0;
  }
  if (!h->pinned.empty()) {
    if (h->last == h->pinned) return 1;
    X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_UNTRUSTED);
    return 0;
  }
  return X509_verify_cert(store);
}

CURLcode setUpHandshake(CURL*, void* sslContext, void* handshakes) {
  SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(sslContext), verifyHandshake, handshakes);
  return CURLE_OK;
}

}  // namespace

bool Client::connect() {
  globalInit();
  disconnect();
  d_ = std::make_unique<Impl>();
  if (!d_->curl) {
    lastError_ = text(tr("The FTP library could not be initialised."));
    disconnect();
    return false;
  }
  const std::string saved = dir_;
  dir_.clear();
  std::string u;
  try {
    u = url("");
  } catch (const FtpError& e) {
    lastError_ = e.what();
    dir_ = saved;
    disconnect();
    return false;
  }
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(d_->curl.get(), CURLOPT_NOBODY, 1L);
  // The server's certificate is taken from the handshake while it is verified.
  *handshakes_ = HandshakeCheck{};
  certificateRejected_ = certificateExpired_ = encryptionRefused_ = false;
  if (settings_.certificatePinned && !settings_.trustedCertificateFile.empty()) {
    try {
      if (const std::optional<ServerCertificate> pinned =
              certificateFromPem(readFile(settings_.trustedCertificateFile)))
        handshakes_->pinned = pinned->der;
    } catch (const std::runtime_error&) {
    }
    if (handshakes_->pinned.empty()) {
      lastError_ = text(networkFailure(CURLE_SSL_CACERT_BADFILE, settings_.trustedCertificateFile));
      disconnect();
      return false;
    }
  }
  curl_easy_setopt(d_->curl.get(), CURLOPT_SSL_CTX_FUNCTION, setUpHandshake);
  curl_easy_setopt(d_->curl.get(), CURLOPT_SSL_CTX_DATA, handshakes_.get());
  const CURLcode rc = perform(*d_, settings_, u, settings_.loginDeadlineMs);
  curl_easy_setopt(d_->curl.get(), CURLOPT_NOBODY, 0L);
  certificateRejected_ = rc == CURLE_PEER_FAILED_VERIFICATION;
  certificateExpired_ = certificateRejected_ && handshakes_->expired;
  encryptionRefused_ = rc == CURLE_USE_SSL_FAILED;
  if (rc != CURLE_OK) {
    lastError_ = d_->timedOutAfterMs > 0 ? text(tr("the connection and login did not end within %1")
                                                    .arg(deadlineText(std::chrono::milliseconds(d_->timedOutAfterMs))))
                                         : text(failureText(rc));
    disconnect();
    return false;
  }
  // Every data connection of this login must show the certificate the login was made under.
  handshakes_->control = handshakes_->last;
  lastError_.clear();
  connected_ = true;
  return true;
}

QString Client::failureText(int code) const {
  if (d_->timedOutAfterMs > 0)
    return tr("the operation did not end within %1").arg(deadlineText(std::chrono::milliseconds(d_->timedOutAfterMs)));
  if (handshakes_->otherDataCertificate) {
    if (const std::optional<ServerCertificate> other = serverCertificate())
      return tr("the data connection showed another certificate than the server's (%1, SHA-256 fingerprint %2)")
          .arg(excerpt(other->subject), toQString(other->sha256Fingerprint));
  }
  return transferFailure(d_->curl.get(), code, d_->errorBuffer);
}

std::optional<ServerCertificate> Client::serverCertificate() const {
  if (handshakes_->last.empty()) return std::nullopt;
  return certificateFromDer(handshakes_->last);
}

void Client::disconnect() {
  d_.reset();
  connected_ = false;
}

void Client::changeDir(const std::string& folder) {
  ensureConnected();
  const std::string previous = dir_;
  dir_ = folder;
  try {
    curl_easy_setopt(d_->curl.get(), CURLOPT_NOBODY, 1L);
    const std::string u = url("");  // the folder itself
    // The server's reply to the change of folder tells a missing folder from one refused.
    std::string reply;
    curl_easy_setopt(d_->curl.get(), CURLOPT_HEADERFUNCTION, keepReply);
    curl_easy_setopt(d_->curl.get(), CURLOPT_HEADERDATA, &reply);
    const CURLcode rc = perform(*d_, settings_, u, settings_.commandDeadlineMs);
    curl_easy_setopt(d_->curl.get(), CURLOPT_HEADERFUNCTION, nullptr);
    curl_easy_setopt(d_->curl.get(), CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(d_->curl.get(), CURLOPT_NOBODY, 0L);
    if (rc != CURLE_OK) {
      long replyCode = 0;
      curl_easy_getinfo(d_->curl.get(), CURLINFO_RESPONSE_CODE, &replyCode);
      const QString why = rc == CURLE_REMOTE_ACCESS_DENIED
                              ? folderFailure(replyCode, reply.empty() ? std::string_view(d_->errorBuffer) : reply)
                              : failureText(rc);
      throw FtpError(text(tr("FTP: the folder \"%1\" cannot be opened: %2").arg(toQString(folder), why)), rc);
    }
  } catch (...) {
    dir_ = previous;
    throw;
  }
}

std::string Client::download(const std::string& name) {
  ensureConnected();
  checkName(name);
  Sink sink;
  sink.limit = settings_.maxDownloadSize;
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = perform(*d_, settings_, url(name), settings_.totalTimeoutMs);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEDATA, nullptr);
  if (sink.tooLarge)
    throw FtpError(text(tr("FTP: the file \"%1\" is larger than %2 bytes.")
                            .arg(toQString(name), toQString(formatCount(static_cast<std::int64_t>(sink.limit))))),
                   rc);
  if (rc != CURLE_OK)
    throw FtpError(text(tr("FTP: the file \"%1\" cannot be downloaded: %2").arg(toQString(name), failureText(rc))), rc);
  return std::move(sink.data);
}

namespace {

// Sends commands after a request without transfer in the client's current folder.
CURLcode commands(Connection& connection, const Settings& s, const std::string& folderUrl,
                  const std::vector<std::string>& cmds) {
  CURL* curl = connection.curl.get();
  CurlList list;
  for (const auto& c : cmds) {
    // Sent in part, the commands could rename without their counterpart: none are sent.
    if (!appendToCurlList(list, c)) {
      connection.errorBuffer[0] = 0;
      return CURLE_OUT_OF_MEMORY;
    }
  }
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list.get());
  const CURLcode rc = perform(connection, s, folderUrl, s.commandDeadlineMs);
  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  return rc;
}

}  // namespace

void Client::upload(const std::string& name, std::string_view data) {
  ensureConnected();
  checkName(name);
  static std::mt19937_64 random{std::random_device{}()};
  const std::string temp = name + ".upload-" + std::to_string(random() % 1000000000ULL);
  Source src{data, 0};
  curl_easy_setopt(d_->curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(d_->curl.get(), CURLOPT_READFUNCTION, onRead);
  curl_easy_setopt(d_->curl.get(), CURLOPT_READDATA, &src);
  curl_easy_setopt(d_->curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
  CURLcode rc = perform(*d_, settings_, url(temp), settings_.totalTimeoutMs);
  curl_easy_setopt(d_->curl.get(), CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(d_->curl.get(), CURLOPT_READFUNCTION, nullptr);
  curl_easy_setopt(d_->curl.get(), CURLOPT_READDATA, nullptr);
  const std::string folderUrl = url("");
  if (rc != CURLE_OK) {
    const QString why = failureText(rc);
    commands(*d_, settings_, folderUrl, {"*DELE " + temp});
    throw FtpError(text(tr("FTP: the file \"%1\" cannot be uploaded: %2").arg(toQString(name), why)), rc);
  }
  rc = commands(*d_, settings_, folderUrl, {"RNFR " + temp, "RNTO " + name});
  if (rc == CURLE_OK) return;
  const QString why = failureText(rc);
  auto renameFailed = [&](const QString& because) {
    return FtpError(text(tr("FTP: the uploaded file \"%1\" cannot be renamed to \"%2\": %3")
                             .arg(toQString(temp), toQString(name), because)),
                    rc);
  };
  // The server may keep an existing file from being renamed over. The site's file is then
  // moved aside first and only deleted once the new one stands in its place; it is never
  // deleted before. When that cannot be done either, both files stay as they are.
  const std::string aside = name + ".replaced-" + std::to_string(random() % 1000000000ULL);
  if (commands(*d_, settings_, folderUrl, {"RNFR " + name, "RNTO " + aside}) != CURLE_OK) throw renameFailed(why);
  rc = commands(*d_, settings_, folderUrl, {"RNFR " + temp, "RNTO " + name});
  if (rc != CURLE_OK) {
    const QString whyAgain = failureText(rc);
    if (commands(*d_, settings_, folderUrl, {"RNFR " + aside, "RNTO " + name}) != CURLE_OK)
      throw renameFailed(tr("%1; the server's file was kept as \"%2\"").arg(whyAgain, toQString(aside)));
    throw renameFailed(whyAgain);
  }
  commands(*d_, settings_, folderUrl, {"*DELE " + aside});
}

void Client::remove(const std::string& name) {
  ensureConnected();
  checkName(name);
  const CURLcode rc = commands(*d_, settings_, url(""), {"DELE " + name});
  if (rc != CURLE_OK)
    throw FtpError(text(tr("FTP: the file \"%1\" cannot be deleted: %2").arg(toQString(name), failureText(rc))), rc);
}

std::vector<std::string> Client::list() {
  ensureConnected();
  Sink sink;
  sink.limit = settings_.maxDownloadSize;
  curl_easy_setopt(d_->curl.get(), CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = perform(*d_, settings_, url(""), settings_.totalTimeoutMs);
  curl_easy_setopt(d_->curl.get(), CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEFUNCTION, discard);
  curl_easy_setopt(d_->curl.get(), CURLOPT_WRITEDATA, nullptr);
  if (rc != CURLE_OK) throw FtpError(text(tr("FTP: the folder cannot be listed: %1").arg(failureText(rc))), rc);
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < sink.data.size()) {
    std::size_t e = sink.data.find_first_of("\r\n", pos);
    if (e == std::string::npos) e = sink.data.size();
    if (e > pos) names.push_back(sink.data.substr(pos, e - pos));
    pos = e + 1;
  }
  return names;
}

}  // namespace zel::ftp
