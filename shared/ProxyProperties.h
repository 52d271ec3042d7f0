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
struct TProxy_Properties {
  bool Authentication = false;  // set: through the proxy below with basic proxy authentication
  std::string Server;           // proxy host name or address
  std::string Port;             // decimal text; empty leaves the port unset
  std::string Username;
  std::string Password;
};

// Puts the caller's proxy record onto a new HTTP client. With `Authentication` clear no
// proxy is used (also none from the environment) and the other members are ignored.
// Throws zel::http::HttpError when `Authentication` is set and `Port` is not a number.
inline void ApplyProxySettings(zel::http::Client& client, const TProxy_Properties& proxy) {
  zel::http::ProxyParams& p = client.proxy;
  if (proxy.Authentication) {
    p.basicAuthentication = true;
    p.server = proxy.Server;
    if (!proxy.Port.empty()) {
      std::optional<std::int64_t> port = zel::parseInt(proxy.Port);
      if (!port || *port < 0 || *port > 65535)
        throw zel::http::HttpError("'" + proxy.Port + "' is not a valid proxy port");
      p.port = static_cast<int>(*port);
    }
    p.username = proxy.Username;
    p.password = proxy.Password;
  } else {
    p = zel::http::ProxyParams{};
  }
}

// Hand-over of the program's application window: while the scope lives, `libraryHandle`
// (the window that owns every window and message box the library shows) is `appHandle`;
// the library's own handle is put back when the scope ends, also by an exception.
class TAppHandleScope {
 public:
  TAppHandleScope(QWidget*& libraryHandle, QWidget* appHandle) : handle_(libraryHandle), saved_(libraryHandle) {
    libraryHandle = appHandle;
  }
  ~TAppHandleScope() { handle_ = saved_; }
  TAppHandleScope(const TAppHandleScope&) = delete;
  TAppHandleScope& operator=(const TAppHandleScope&) = delete;

 private:
  QWidget*& handle_;
  QWidget* saved_;
};
