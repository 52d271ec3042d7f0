/*
 * Sends one HTTP GET or POST per call on a fresh libcurl easy handle, set up from the Client's
 * public fields, and turns each way the transfer can end into a Response or one of the HttpError
 * types. The reply body goes through onBody into a Sink that enforces maxResponseSize, and
 * onHeader keeps the last status line's reason text in the same Sink. The transfer runs inside
 * waitResponsive. A Progress object carries the byte counts and the stop request between the
 * libcurl callback and the waiting thread's poll function. serverOf reads an address with
 * libcurl's own URL parser, so its answer matches where perform's request would connect.
 */
#include "platform/Http.h"

#include <QCoreApplication>
#include <curl/curl.h>

#include <atomic>

#include "platform/CurlSetup.h"
#include "platform/NetworkError.h"
#include "platform/Numbers.h"
#include "platform/ResponsiveWait.h"
#include "platform/TextCodec.h"

namespace zel::http {

// The message is the status followed by the reason when there is one: 404 with "Not Found" gives
// "404 Not Found", and 404 with an empty reason gives "404".
HttpStatusError::HttpStatusError(int status, std::string reason, std::string body)
    : HttpError(std::to_string(status) + (reason.empty() ? "" : " " + reason)),
      status_(status),
      reason_(std::move(reason)),
      body_(std::move(body)) {}

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Network", text); }

// Runs at the start of each request, before any handle is made; a failure ends the request with
// HttpError.
void globalInit() {
  if (!setUpCurl()) throw HttpError("The HTTP library could not be initialised");
}

// State of one transfer, shared by the body and header callbacks through their user pointers;
// tooLarge tells the size limit's abort apart from other write failures.
struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  std::string reason;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // The check comes before the append, so the body never grows past the limit: with a limit of
  // 100, 90 bytes held and a chunk of 20, 110 exceeds 100 and nothing of the chunk is kept.
  if (sink->body.size() + n > sink->limit) {
    sink->tooLarge = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, n);
  return n;
}

// Keeps the reason text of the last status line ("HTTP/1.1 404 Not Found").
size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // Each status line overwrites the reason, so after an interim reply the final one's text
  // remains. "HTTP/1.1 404 Not Found" has its spaces at 8 and 12 and gives "Not Found"; a line
  // with only one space gives an empty reason.
  if (line.substr(0, 5) == "HTTP/") {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::size_t sp = line.find(' ');
    std::size_t sp2 = sp == std::string_view::npos ? sp : line.find(' ', sp + 1);
    sink->reason = sp2 == std::string_view::npos ? std::string() : std::string(line.substr(sp2 + 1));
  }
  return n;
}

// The transfer's progress as libcurl reports it. A transfer waited for on the application's
// thread runs on a worker: its callback only notes the figures and answers whether to stop
// (also when the wait was interrupted: the user cancelled the run), and the waiting thread
// hands them to the caller's progress function. Elsewhere the callback calls it directly.
struct Progress {
  // Points at the Client's progress function, which outlives the transfer; an empty function means
  // no reports.
  const std::function<bool(std::uint64_t, std::uint64_t)>* report = nullptr;
  bool direct = true;
  // Atomic because the callback writes them on the transfer's thread while the poll function reads
  // them on the waiting thread.
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> stop{false};
};

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which perform
// turns into HttpCancelled or HttpError; stop may come from this call or from the poll function
// earlier.
int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
  auto* p = static_cast<Progress*>(user);
  p->received = static_cast<std::uint64_t>(dlNow);
  p->total = static_cast<std::uint64_t>(dlTotal);
  if (p->direct && *p->report && !(*p->report)(p->received, p->total)) p->stop = true;
  return p->stop || waitInterrupted() ? 1 : 0;
}

// Every option is checked, so a setting libcurl rejects ends the request before anything is sent,
// with `what` naming the setting in the message.
void check(CURLcode rc, const char* what) {
  if (rc != CURLE_OK) throw HttpError(std::string("HTTP setting rejected (") + what + "): " + curl_easy_strerror(rc));
}

}  // namespace

Response Client::get(const std::string& url) const { return perform(url, nullptr, {}); }

// An empty bodyContentType falls back to the client's contentType; when both are empty, no
// Content-Type header is added.
Response Client::post(const std::string& url, std::string_view body, const std::string& bodyContentType) const {
  return perform(url, &body, bodyContentType.empty() ? contentType : bodyContentType);
}

// A null body means GET; any non-null body, also an empty one, makes the request a POST, and only
// then is `type` used.
Response Client::perform(const std::string& url, const std::string_view* body, const std::string& type) const {
  globalInit();
  const CurlHandle curl(curl_easy_init());
  if (!curl) throw HttpError("The HTTP client could not be created");
  CURL* c = curl.get();
  Sink sink;
  sink.limit = maxResponseSize;
  // libcurl writes its detailed error text here during the transfer; the buffer stays alive until
  // perform returns and goes to transferFailure on failure.
  char errorText[CURL_ERROR_SIZE] = {};

  check(curl_easy_setopt(c, CURLOPT_URL, url.c_str()), "address");
  check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
  // With redirects off, a 3xx reply reaches the status check at the end and becomes
  // HttpStatusError.
  check(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L), "redirects");
  // Keeps libcurl from using signals, which it needs when the transfer runs on a thread other than
  // the main one.
  check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L), "signals");
  check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText), "error buffer");
  check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs), "connect time-out");
  check(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalTimeoutMs), "time-out");
  // Lets libcurl refuse a reply whose announced size is too large before receiving it; onBody
  // covers replies that announce none.
  check(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxResponseSize)), "size limit");
  check(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody), "body");
  check(curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink), "body");
  check(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader), "headers");
  check(curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink), "headers");
  Progress state;
  state.report = &progress;
  check(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress), "progress");
  check(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state), "progress");
  // libcurl calls the transfer-info callback only with NOPROGRESS switched off.
  check(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L), "progress");
  if (http10) check(curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)), "version");

  if (!username.empty()) {
    check(curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)), "authentication");
    check(curl_easy_setopt(c, CURLOPT_USERNAME, username.c_str()), "user name");
    check(curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str()), "password");
  }

  // An empty proxy text switches proxies off, also those set in the environment.
  check(curl_easy_setopt(c, CURLOPT_PROXY, proxy.server.c_str()), "proxy");
  if (!proxy.server.empty()) {
    // A port of 0 keeps the default, so only negative values and values above 65535 are refused,
    // before any connection is tried.
    if (proxy.port < 0 || proxy.port > 65535)
      throw HttpError(fromQString(tr("The proxy port %1 is not valid.").arg(proxy.port)));
    if (proxy.port > 0) check(curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(proxy.port)), "proxy port");
    if (proxy.basicAuthentication) {
      check(curl_easy_setopt(c, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)), "proxy authentication");
      check(curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy.username.c_str()), "proxy user name");
      check(curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy.password.c_str()), "proxy password");
    }
  }

  CurlList headers;
  auto addHeader = [&](const std::string& h) {
    if (!appendToCurlList(headers, h)) throw HttpError("Out of memory for HTTP headers");
  };
  if (body) {
    check(curl_easy_setopt(c, CURLOPT_POST, 1L), "post");
    // The size is given explicitly, so a body holding zero bytes is still sent whole; without it
    // libcurl would measure the body with strlen.
    check(curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size())), "body size");
    // Never a null pointer: libcurl would then read the body from its read callback.
    check(curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->empty() ? "" : body->data()), "body");
    if (!type.empty()) addHeader("Content-Type: " + type);
    // An empty "Expect:" header stops libcurl from sending "Expect: 100-continue" and waiting for
    // the server's go-ahead before the body.
    addHeader("Expect:");
  }
  // Only a request that added a header, that is a POST, sets a list; the list is a local of
  // perform and so lives until the transfer ends.
  if (headers) check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()), "headers");

  // The windows keep answering while the request waits; the user may cancel it.
  CURLcode rc = CURLE_OK;
  // On the application's thread the callback only records the figures, and the poll function below
  // reports them on the waiting thread.
  state.direct = !onApplicationThread();
  // A stop set by the poll function reaches libcurl at the callback's next call.
  const WaitEnd end = waitResponsive([&] { rc = curl_easy_perform(c); },
                                     WaitLimits{std::chrono::milliseconds(0), [&] {
                                                  if (progress && !progress(state.received, state.total))
                                                    state.stop = true;
                                                }});
  const bool cancelled = end == WaitEnd::Cancelled;
  // The last figures, also of a transfer that ended between two polls.
  if (progress && !state.direct && rc == CURLE_OK) progress(state.received, state.total);
  // The failures in the user's words and language; the address is the one asked for.
  const QString address = toQString(url);
  // Both ways the limit can trip, onBody's abort and libcurl's own size check, give the same
  // message; this test comes first because onBody's abort otherwise looks like a plain write
  // failure.
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    throw HttpError(fromQString(tr("The answer from %1 is larger than %2 bytes.")
                                    .arg(address, toQString(formatCount(static_cast<std::int64_t>(maxResponseSize))))));
  // Only an interrupted wait gives HttpCancelled; a progress function that returned false gives
  // the same text as HttpError.
  if (rc == CURLE_ABORTED_BY_CALLBACK) {
    const std::string text = fromQString(tr("The request to %1 was cancelled.").arg(address));
    if (cancelled) throw HttpCancelled(text);
    throw HttpError(text);
  }
  if (rc != CURLE_OK)
    throw HttpError(fromQString(tr("The request to %1 failed: %2.").arg(address, transferFailure(c, rc, errorText))));

  // A failing query leaves the status at 0, which passes the check below as a Response.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  Response r;
  r.status = static_cast<int>(status);
  char* ct = nullptr;
  if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &ct) == CURLE_OK && ct) r.contentType = ct;
  r.body = std::move(sink.body);
  // Each status of 300 or more, redirects included, throws with the reason and the body; lower
  // statuses return the Response.
  if (r.status >= 300) throw HttpStatusError(r.status, std::move(sink.reason), std::move(r.body));
  return r;
}

std::optional<ServerAddress> serverOf(const std::string& url) {
  // libcurl's own reading of the address: the server named here is the one the request
  // connects to.
  const CurlUrl parsed(curl_url());
  // CURLU_GUESS_SCHEME lets an address without a scheme be parsed; whatever scheme is guessed must
  // still pass the http/https test below.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_GUESS_SCHEME) != CURLUE_OK)
    return std::nullopt;
  auto part = [&](CURLUPart which, unsigned flags) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, flags) != CURLUE_OK) return std::nullopt;
    // CurlText holds the text libcurl allocated while the copy into std::string is made.
    const CurlText owned(text);
    return std::string(owned.get());
  };
  const std::optional<std::string> scheme = part(CURLUPART_SCHEME, 0);
  const std::optional<std::string> host = part(CURLUPART_HOST, 0);
  const std::optional<std::string> port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || host->empty() || !port) return std::nullopt;
  ServerAddress server;
  server.encrypted = equalsIgnoreCase(*scheme, "https");
  // Schemes compare without regard to case, so "HTTPS" counts as encrypted; any scheme other than
  // http or https gives nothing.
  if (!server.encrypted && !equalsIgnoreCase(*scheme, "http")) return std::nullopt;
  server.host = *host;
  // A port that does not parse, or lies outside 1 to 65535, gives nothing.
  if (const std::optional<std::int64_t> number = parseInt(*port); number && *number > 0 && *number <= 65535)
    server.port = static_cast<int>(*number);
  else
    return std::nullopt;
  return server;
}

}  // namespace zel::http
