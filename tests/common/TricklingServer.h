#pragma once
// A stand-in on 127.0.0.1 for tests of what a slow or silent service does to the program: it
// accepts connections, one after the other, and answers each with a given text, one byte at
// a time with a pause before every byte (an empty text: it never answers at all). It keeps a
// log, the evidence of what happened: each connection accepted, each byte sent, what the
// client sent, and when the client hung up.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zeltest {

class TricklingServer {
 public:
  TricklingServer(std::string answer, std::chrono::milliseconds pause) : answer_(std::move(answer)), pause_(pause) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("trickling server could not listen");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TricklingServer() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  TricklingServer(const TricklingServer&) = delete;
  TricklingServer& operator=(const TricklingServer&) = delete;

  int port() const { return port_; }
  std::vector<std::string> log() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  std::string logText() const {
    std::string text;
    for (const std::string& line : log()) text += line + "\n";
    return text;
  }
  // Waits (at most `within`) until `count` clients have hung up; whether they have.
  bool waitForHangUps(int count, std::chrono::milliseconds within = std::chrono::seconds(20)) const {
    const auto end = std::chrono::steady_clock::now() + within;
    while (hangUps_ < count && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return hangUps_ >= count;
  }
  // The bytes of the answer sent on the first connection before its client hung up.
  std::size_t sentBeforeFirstHangUp() const { return sentBeforeFirstHangUp_; }
  std::size_t answerSize() const { return answer_.size(); }

 private:
  void note(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(line);
  }

  void serve() {
    int number = 0;
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      note("connection " + std::to_string(++number) + " accepted");
      talk(client, number);
      ::close(client);
    }
  }

  // Sends the answer byte by byte and reads what comes, until the client hangs up (or the
  // server stops).
  void talk(int client, int number) {
    std::size_t sent = 0;
    auto nextByte = std::chrono::steady_clock::now() + pause_;
    while (!stop_) {
      pollfd p{client, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buffer[512];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
          note("connection " + std::to_string(number) + ": the client hung up after " + std::to_string(sent) + " of " +
               std::to_string(answer_.size()) + " bytes");
          if (hangUps_ == 0) sentBeforeFirstHangUp_ = sent;
          ++hangUps_;
          return;
        }
        note("connection " + std::to_string(number) + ": received " + std::to_string(n) + " bytes");
      }
      if (sent < answer_.size() && std::chrono::steady_clock::now() >= nextByte) {
        if (::send(client, answer_.data() + sent, 1, MSG_NOSIGNAL) == 1) ++sent;
        note("connection " + std::to_string(number) + ": sent byte " + std::to_string(sent));
        nextByte = std::chrono::steady_clock::now() + pause_;
      }
    }
  }

  std::string answer_;
  std::chrono::milliseconds pause_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> hangUps_{0};
  std::atomic<std::size_t> sentBeforeFirstHangUp_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
  std::thread thread_;
};

// The greeting of a MySQL server (protocol 10, mysql_native_password), as one packet.
inline std::string mySqlGreeting() {
  std::string g = "\x0a";
  g += std::string("5.5.5-10.11.0-MariaDB") + '\0';
  g += std::string("\x07\x00\x00\x00", 4);  // connection number
  g += "abcdefgh";                          // first part of the challenge
  g += '\0';
  g += std::string("\xff\xf7", 2);  // capabilities, lower half (no TLS)
  g += '\x21';
  g += std::string("\x02\x00", 2);
  g += std::string("\xff\x81", 2);  // capabilities, upper half
  g += static_cast<char>(21);
  g += std::string(10, '\0');
  g += std::string("ijklmnopqrst") + '\0';
  g += std::string("mysql_native_password") + '\0';
  std::string packet;
  packet += static_cast<char>(g.size() & 0xFF);
  packet += static_cast<char>((g.size() >> 8) & 0xFF);
  packet += '\0';
  packet += '\0';  // sequence number
  return packet + g;
}

}  // namespace zeltest
