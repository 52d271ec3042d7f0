#pragma once
// What the place-search plug-ins and the program share at their boundary: the proxy record
// that the program fills for every plug-in request, how a request puts it onto its HTTP
// client, and the hand-over of the program's application window.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Http.h"
#include "platform/Numbers.h"

class QWidget;

// Filled by the program from its proxy options and passed by value to every plug-in call
// that reaches the network.
struct ProxyProperties {
  bool authentication = false;  // set: through the proxy below with basic proxy authentication
  std::string server;           // proxy host name or address
  std::string port;             // decimal text; empty leaves the port unset
  std::string username;
  std::string password;
};

// Puts the caller's proxy record onto a new HTTP client. With `Authentication` clear no
// proxy is used (also none from the environment) and the other members are ignored.
// Throws zel::http::HttpError when `Authentication` is set and `Port` is not a number.
inline void applyProxySettings(zel::http::Client& client, const ProxyProperties& proxy) {
  zel::http::ProxyParams& p = client.proxy;
  if (proxy.authentication) {
    p.basicAuthentication = true;
    p.server = proxy.server;
    if (!proxy.port.empty()) {
      std::optional<std::int64_t> port = zel::parseInt(proxy.port);
      if (!port || *port < 0 || *port > 65535)
        throw zel::http::HttpError("'" + proxy.port + "' is not a valid proxy port");
      p.port = static_cast<int>(*port);
    }
    p.username = proxy.username;
    p.password = proxy.password;
  } else {
    p = zel::http::ProxyParams{};
  }
}

// Hand-over of the program's application window: while the scope lives, `libraryHandle`
// (the window that owns every window and message box the library shows) is `appHandle`;
// the library's own handle is put back when the scope ends, also by an exception.
class AppHandleScope {
 public:
  AppHandleScope(QWidget*& libraryHandle, QWidget* appHandle) : handle_(libraryHandle), saved_(libraryHandle) {
    libraryHandle = appHandle;
  }
  ~AppHandleScope() { handle_ = saved_; }
  AppHandleScope(const AppHandleScope&) = delete;
  AppHandleScope& operator=(const AppHandleScope&) = delete;

 private:
  QWidget*& handle_;
  QWidget* saved_;
};
