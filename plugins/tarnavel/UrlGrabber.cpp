/*
 * Downloads one http or https URL on a worker thread, with the proxy taken from the usual
 * environment variables. start() builds a client with the size limit, the proxy and a progress
 * callback that stores the counts. The thread posts its result back as a queued call, which joins
 * the thread and emits done or failed. A generation counter drops results that arrive after a
 * cancel or a newer start, and cancel() and the destructor wait for the thread.
 */
#include "plugins/tarnavel/UrlGrabber.h"

#include <cstdlib>
#include <string_view>

#include "platform/TextCodec.h"

namespace Tarnavel {

namespace {

// Returns the lower-case variable if it is set and non-empty, else the upper-case one, else an
// empty string.
std::string env(const char* lower, const char* upper) {
  if (const char* v = std::getenv(lower); v && *v) return v;
  if (const char* v = std::getenv(upper); v && *v) return v;
  return {};
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && zel::equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

std::string hostOf(std::string_view url) {
  std::size_t p = url.find("://");
  url = p == std::string_view::npos ? url : url.substr(p + 3);
  url = url.substr(0, url.find_first_of("/?#"));
  if (std::size_t at = url.rfind('@'); at != std::string_view::npos) url = url.substr(at + 1);
  if (!url.empty() && url[0] == '[') return std::string(url.substr(1, url.find(']') - 1));
  return std::string(url.substr(0, url.find(':')));
}

// Entries are trimmed of spaces, "*" bypasses every host, and a leading dot is dropped. Entry
// "example.org" matches "example.org" and "a.example.org" but not "badexample.org".
bool bypassed(const std::string& host) {
  const std::string all = env("no_proxy", "NO_PROXY");
  std::string_view list = all;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view entry = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (entry == "*") return true;
    if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
    if (entry.empty()) continue;
    if (zel::equalsIgnoreCase(host, entry)) return true;
    if (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
        zel::equalsIgnoreCase(std::string_view(host).substr(host.size() - entry.size()), entry))
      return true;
  }
  return false;
}

}  // namespace

// The result is empty when the host is bypassed. Otherwise https URLs use https_proxy and the
// others use http_proxy, with all_proxy as the fallback.
zel::http::ProxyParams systemProxy(const std::string& url) {
  zel::http::ProxyParams proxy;
  if (bypassed(hostOf(url))) return proxy;
  proxy.server =
      startsWithIgnoreCase(url, "https://") ? env("https_proxy", "HTTPS_PROXY") : env("http_proxy", "HTTP_PROXY");
  if (proxy.server.empty()) proxy.server = env("all_proxy", "ALL_PROXY");
  return proxy;
}

UrlGrabber::UrlGrabber(QObject* parent) : QObject(parent) {}

UrlGrabber::~UrlGrabber() { cancel(); }

// Any other scheme returns false and keeps the previous URL.
bool UrlGrabber::setUrl(const std::string& url) {
  if (!startsWithIgnoreCase(url, "http://") && !startsWithIgnoreCase(url, "https://")) return false;
  url_ = url;
  return true;
}

// Returns false without starting when no URL is set or running() reports a download.
bool UrlGrabber::start() {
  if (url_.empty() || running()) return false;
  cancelled_ = false;
  received_ = 0;
  total_ = 0;
  const unsigned generation = ++generation_;
  zel::http::Client client;
  client.maxResponseSize = maxSize;
  client.proxy = systemProxy(url_);
  // Runs on the worker thread and hands the client false once cancel() has set cancelled_.
  client.progress = [this](std::uint64_t received, std::uint64_t total) {
    received_ = received;
    total_ = total;
    return !cancelled_.load();
  };
  worker_ = std::thread([this, client = std::move(client), url = url_, generation] {
    // The thread touches nothing of the grabber but its atomics; the result reaches the
    // grabber as a queued call, dropped when the download was cancelled meanwhile.
    QByteArray data;
    QString message;
    int status = 0;
    bool ok = false;
    try {
      zel::http::Response r = client.get(url);
      data = QByteArray(r.body.data(), static_cast<qsizetype>(r.body.size()));
      ok = true;
    } catch (const zel::http::HttpStatusError& e) {
      status = e.status();
      message = zel::toQString(e.what());
    } catch (const std::exception& e) {
      message = zel::toQString(e.what());
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation, ok, data, message, status] {
          // An older generation means the download was cancelled or superseded, so it emits
          // nothing.
          if (generation != generation_) return;
          finish();
          if (ok)
            emit done(data);
          else
            emit failed(message, status);
        },
        Qt::QueuedConnection);
  });
  return true;
}

void UrlGrabber::finish() {
  if (worker_.joinable()) worker_.join();
}

// Raising the generation makes an already posted result be dropped. The destructor calls this so
// the thread never outlives the grabber.
void UrlGrabber::cancel() {
  if (!worker_.joinable()) return;
  cancelled_ = true;
  ++generation_;
  worker_.join();
}

}  // namespace Tarnavel
