#pragma once
// Downloads one address in the background: the request runs on a thread of its own, and
// its end is reported on the thread of the grabber (the user-interface thread) through
// the signals done() or failed(). The proxy follows the system's settings (the proxy
// environment variables).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/Http.h"

namespace Tarnavel {

// The proxy for `url` from the environment: https_proxy / http_proxy (either case) by
// the address's scheme, else all_proxy; none when the host is listed in no_proxy ("*" for
// every host, an entry also matches its subdomains).
zel::http::ProxyParams systemProxy(const std::string& url);

class UrlGrabber : public QObject {
  Q_OBJECT
 public:
  explicit UrlGrabber(QObject* parent = nullptr);
  ~UrlGrabber() override;  // cancels a running download and waits for its end

  // Accepts an address that begins with "http://" or "https://" (any case).
  bool setUrl(const std::string& url);
  const std::string& url() const { return url_; }
  // The largest answer taken.
  std::size_t maxSize = 4u << 20;

  // Starts the download; false when no address is accepted or one is still running.
  bool start();
  // Cancels a running download and waits for its thread; nothing is reported for it.
  void cancel();
  bool running() const { return worker_.joinable(); }
  std::uint64_t received() const { return received_; }
  std::uint64_t total() const { return total_; }  // 0 while unknown

 signals:
  void done(const QByteArray& data);
  // `status` is the server's error status, or 0 when no answer came.
  void failed(const QString& message, int status);

 private:
  void finish();

  std::string url_;
  std::thread worker_;
  unsigned generation_ = 0;
  std::atomic<bool> cancelled_{false};
  std::atomic<std::uint64_t> received_{0};
  std::atomic<std::uint64_t> total_{0};
};

}  // namespace Tarnavel
