#pragma once
// An HTTP server on 127.0.0.1 for tests: binds a free port, serves on its own thread and
// records every request it receives.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltest {

struct SeenRequest {
  std::string method;
  std::string target;  // as on the request line (absolute through a proxy)
  std::string version;
  std::string body;
  httplib::Headers headers;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

class LocalServer {
 public:
  httplib::Server server;

  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  // Routes that record each request (with its body) before answering; set before start().
  void get(const std::string& pattern, Handler h) { server.Get(pattern, record(std::move(h))); }
  void post(const std::string& pattern, Handler h) { server.Post(pattern, record(std::move(h))); }

  void start() {
    port_ = server.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server could not bind");
    thread_ = std::thread([this] { server.listen_after_bind(); });
    for (int i = 0; i < 500 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void stop() {
    if (thread_.joinable()) {
      server.stop();
      thread_.join();
    }
  }
  ~LocalServer() { stop(); }

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::vector<SeenRequest> seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  Handler record(Handler h) {
    return [this, h](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, req.target, req.version, req.body, req.headers});
      }
      h(req, res);
    };
  }

  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

}  // namespace zeltest
