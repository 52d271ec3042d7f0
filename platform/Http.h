#pragma once
// HTTP requests on libcurl, one client per request.
//
// - GET, and POST with a given body and content type.
// - Redirects are never followed: a status of 300 or more is an error (HttpStatusError)
//   that keeps the status, its reason text and the reply body.
// - Everything else that keeps a request from completing (no connection, unknown host,
//   time-out, reply too large, bad settings) throws HttpError; a request the user cancelled
//   throws HttpCancelled.
// - On the application's thread the windows keep painting and answering while a request
//   waits (zel::waitResponsive).
// - The proxy is explicit: with `proxy.server` empty no proxy is used at all, whatever the
//   proxy environment variables say; otherwise the request goes through that proxy, with
//   basic proxy authentication when it is switched on.
// - Only http:// and https:// addresses are accepted.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zel::http {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user cancelled the request (see zel::CancellableRun).
class HttpCancelled : public HttpError {
 public:
  using HttpError::HttpError;
};

// The server answered with a status of 300 or more.
class HttpStatusError : public HttpError {
 public:
  HttpStatusError(int status, std::string reason, std::string body);
  int status() const { return status_; }
  // Reason text of the status line ("Not Found"); may be empty.
  const std::string& reason() const { return reason_; }
  // The reply body as received.
  const std::string& body() const { return body_; }

 private:
  int status_;
  std::string reason_;
  std::string body_;
};

struct ProxyParams {
  bool basicAuthentication = false;
  std::string server;  // empty: no proxy
  int port = 0;        // 0: the port given in `server`, else libcurl's default proxy port
  std::string username;
  std::string password;
};

struct Response {
  int status = 0;
  std::string contentType;
  std::string body;
};

class Client {
 public:
  ProxyParams proxy;
  // HTTP basic authentication towards the server (off while `username` is empty).
  std::string username;
  std::string password;
  // Sent with POST requests; a body's own type given to post() wins.
  std::string contentType;
  bool http10 = false;  // send HTTP/1.0 requests
  long connectTimeoutMs = 15000;
  long totalTimeoutMs = 120000;
  std::size_t maxResponseSize = 64u << 20;
  // Called now and then while a request runs (also while it waits), with the bytes of the
  // answer received so far and its announced size (0 while unknown), on the thread that
  // made the request. Returning false cancels the request, which then throws HttpError.
  std::function<bool(std::uint64_t received, std::uint64_t total)> progress;

  Response get(const std::string& url) const;
  Response post(const std::string& url, std::string_view body, const std::string& bodyContentType = {}) const;

 private:
  Response perform(const std::string& url, const std::string_view* body, const std::string& type) const;
};

// The server a request to `url` goes to, read as the request reads it: its host and port (the
// scheme's own when the address names none), and whether the way there is encrypted
// (https://) or not (http://, also an address without a scheme, which the request takes as
// http://). Nothing for an address the request cannot use.
struct ServerAddress {
  bool encrypted = false;
  std::string host;
  int port = 0;
};
std::optional<ServerAddress> serverOf(const std::string& url);

}  // namespace zel::http
