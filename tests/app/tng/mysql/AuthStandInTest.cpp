// The login against a stand-in server on 127.0.0.1 that speaks the start of the MySQL
// protocol: the client must never hand the password over in clear text, also to a server the
// user agreed to use without encryption, and must ask for TLS when the server offers it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/MySql.h"

namespace {

constexpr std::uint32_t CapabilityLongPassword = 1, CapabilityConnectWithDb = 8, CapabilityProtocol41 = 0x200,
                        CapabilitySsl = 0x800, CapabilityTransactions = 0x2000, CapabilitySecureConnection = 0x8000,
                        CapabilityMultiResults = 0x20000, CapabilityPluginAuth = 0x80000;

std::string packet(std::uint8_t seq, const std::string& payload) {
  std::string p;
  p += static_cast<char>(payload.size() & 0xFF);
  p += static_cast<char>((payload.size() >> 8) & 0xFF);
  p += static_cast<char>((payload.size() >> 16) & 0xFF);
  p += static_cast<char>(seq);
  return p + payload;
}

std::string le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string greeting(const std::string& plugin, bool offerTls) {
  const std::uint32_t caps = CapabilityLongPassword | CapabilityConnectWithDb | CapabilityProtocol41 |
                             CapabilityTransactions | CapabilitySecureConnection | CapabilityMultiResults |
                             CapabilityPluginAuth | (offerTls ? CapabilitySsl : 0);
  std::string g;
  g += '\x0a';
  g += std::string("5.5.5-10.11.0-MariaDB") + '\0';
  g += le(7, 4);
  g += "abcdefgh";  // first part of the challenge
  g += '\0';
  g += le(caps & 0xFFFF, 2);
  g += '\x21';
  g += le(2, 2);
  g += le(caps >> 16, 2);
  g += static_cast<char>(21);
  g += std::string(10, '\0');
  g += std::string("ijklmnopqrst") + '\0';
  g += plugin + '\0';
  return g;
}

// One connection that the client sends something on (the client's look at the greeting before
// its login sends nothing, and the next connection is taken): the greeting, then, after the
// client's first packet, an optional request to switch to another method. Everything the client
// sends is kept.
class StandIn {
 public:
  StandIn(std::string plugin, bool offerTls, std::string switchTo)
      : plugin_(std::move(plugin)), tls_(offerTls), switchTo_(std::move(switchTo)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StandIn() {
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  unsigned port() const { return port_; }
  // Everything received, once the client has gone.
  const std::string& received() {
    if (thread_.joinable()) thread_.join();
    return received_;
  }
  // The client's first packet (its login or its request for TLS).
  std::string firstPacket() {
    received();
    return received_.size() >= 4 ? received_.substr(4, first_ - 4) : std::string();
  }

 private:
  // Reads what arrives within `ms` milliseconds; false once the client has closed.
  bool readSome(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    received_.append(buf, static_cast<std::size_t>(n));
    return true;
  }
  void serve() {
    for (int connection = 0; connection < 3 && received_.empty(); ++connection) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) break;
      serve(fd);
    }
    // No more connections: a client that tries again is refused at once.
    ::close(listener_);
    listener_ = -1;
  }
  void serve(int fd) {
    const std::string hello = packet(0, greeting(plugin_, tls_));
    (void)!::write(fd, hello.data(), hello.size());
    // The client's first packet, whole.
    bool open = true;
    while (open && (received_.size() < 4 ||
                    received_.size() < 4u + (static_cast<std::size_t>(static_cast<unsigned char>(received_[0])) |
                                             static_cast<std::size_t>(static_cast<unsigned char>(received_[1])) << 8)))
      open = readSome(fd, 3000) && !received_.empty();
    first_ = received_.size();
    if (open && !switchTo_.empty()) {
      const std::string sw = packet(2, std::string("\xfe") + switchTo_ + '\0' + "abcdefghijklmnopqrst" + '\0');
      (void)!::write(fd, sw.data(), sw.size());
    }
    // Whatever follows, until the client closes or falls silent.
    for (int i = 0; open && i < 20; ++i) {
      const std::size_t before = received_.size();
      open = readSome(fd, 100);
      if (received_.size() == before && i > 5) break;
    }
    ::close(fd);
  }

  std::string plugin_;
  bool tls_;
  std::string switchTo_;
  int listener_ = -1;
  unsigned port_ = 0;
  std::thread thread_;
  std::string received_;
  std::size_t first_ = 0;
};

zel::MySqlConfig config(unsigned port) {
  zel::MySqlConfig c;
  c.host = "127.0.0.1";
  c.port = port;
  c.user = "zelvora";
  c.password = "Pl41n-S3cret";
  c.database = "tng";
  c.connectTimeout = 5;
  c.readTimeout = 3;
  c.writeTimeout = 3;
  return c;
}

std::uint32_t capabilitiesOf(const std::string& payload) {
  if (payload.size() < 4) return 0;
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(payload[i]);
  return v;
}

}  // namespace

TEST(MySqlLogin, ServerThatAsksForTheClearTextPasswordGetsNoPassword) {
  struct Case {
    const char* what;
    const char* plugin;
    const char* switchTo;
  } cases[] = {
      {"switch to the clear-text method", "mysql_native_password", "mysql_clear_password"},
      {"switch to the dialog method", "mysql_native_password", "dialog"},
      {"clear-text method from the start", "mysql_clear_password", ""},
      {"clear-text method from the start, then again by switch", "mysql_clear_password", "mysql_clear_password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn server(c.plugin, false, c.switchTo);
    zel::MySqlConfig cfg = config(server.port());
    cfg.plainAllowed = true;
    zel::MySqlClient client;
    EXPECT_FALSE(client.connect(cfg));
    const std::string& got = server.received();
    // Without TLS on offer the login goes over plain TCP (the user name is in it) ...
    if (std::string(c.plugin) == "mysql_native_password") {
      EXPECT_NE(got.find(cfg.user), std::string::npos);
    }
    // ... but the password never does.
    EXPECT_EQ(got.find(cfg.password), std::string::npos);
    EXPECT_EQ(client.lastError().find(cfg.password), std::string::npos) << client.lastError();
  }
}

TEST(MySqlLogin, AsksForTlsWhenTheServerOffersIt) {
  StandIn server("mysql_native_password", true, "");
  const zel::MySqlConfig cfg = config(server.port());
  zel::MySqlClient client;
  EXPECT_FALSE(client.connect(cfg));  // the stand-in speaks no TLS
  const std::string first = server.firstPacket();
  // The TLS request: capabilities with the TLS flag and nothing of the login yet.
  EXPECT_EQ(first.size(), 32u);
  EXPECT_TRUE(capabilitiesOf(first) & CapabilitySsl);
  EXPECT_EQ(server.received().find(cfg.user), std::string::npos);
  EXPECT_EQ(server.received().find(cfg.password), std::string::npos);
}
