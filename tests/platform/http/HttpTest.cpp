/*
 * Tests the HTTP client against local servers. It covers GET and POST with basic authentication
 * and content types, and status codes of 300 or more raised as HttpStatusError without following
 * redirects. It also covers transport failures raised as HttpError in the chosen language,
 * explicit proxies, proxies from the environment being ignored, and serverOf's reading of an
 * address. Fixture tests clear the proxy variables through EnvGuard and restore them afterwards.
 * Each test registers its handlers, starts the server, and then inspects what the server saw.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/Http.h"
#include "platform/Translation.h"
#include "tests/common/LocalServer.h"

using namespace zel::http;
using zeltest::LocalServer;

namespace {

// Keeps proxy variables from the test environment away from the tests, and restores them.
class EnvGuard {
 public:
  // Records each value, or nullopt when the variable was unset, before unsetting it, so the
  // destructor can tell an empty value from an absent one.
  EnvGuard() {
    for (const char* n : ProxyVariables) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  ~EnvGuard() {
    // Values that existed are set back, and every other name is unset, which also removes
    // variables a test set itself, such as http_proxy.
    for (auto& [n, v] : saved_) v ? setenv(n, v->c_str(), 1) : unsetenv(n);
  }

 private:
  // Both letter cases are listed because environment names are case-sensitive and both spellings
  // are in common use.
  static constexpr const char* ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                   "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  // The names point at static string literals in ProxyVariables, so they stay valid for the
  // guard's whole life.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class HttpTest : public ::testing::Test {
 protected:
  // Declared before server_, so the variables are cleared before the server is built and restored
  // only after it is destroyed.
  EnvGuard env_;
  LocalServer server_;
};

}  // namespace

TEST_F(HttpTest, GetSendsBasicAuthenticationAndReturnsTheAnswer) {
  server_.get("/get", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<a>ü</a>", "text/xml; charset=UTF-8");
  });
  server_.start();
  Client c;
  c.username = "user";
  c.password = "pa:ss";
  // The query is already percent-encoded, and the target check below requires it to arrive
  // unchanged, with %C3%BC not encoded again.
  Response r = c.get(server_.base() + "get?id=7&x=%C3%BC");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "<a>ü</a>");
  EXPECT_EQ(r.contentType, "text/xml; charset=UTF-8");
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/get?id=7&x=%C3%BC");
  // The password's own colon stays inside the encoded pair, and a reader splits at the first
  // colon.
  EXPECT_EQ(seen[0].header("Authorization"), "Basic dXNlcjpwYTpzcw==");  // user:pa:ss
}

TEST_F(HttpTest, PostSendsTheBodyAsGivenWithItsContentType) {
  server_.post("/search", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  server_.start();
  Client c;
  c.contentType = "application/x-www-form-urlencoded";
  c.http10 = true;
  // The explicit length of 14 keeps the NUL and the final x after the 12 characters of
  // "q=a&b=%C3%BC", and the server must receive all 14 bytes.
  const std::string body("q=a&b=%C3%BC\0x", 14);
  EXPECT_EQ(c.post(server_.base() + "search?", body).body, "ok");
  // A body's own content type wins over the client's.
  c.http10 = false;
  c.post(server_.base() + "search", "<x/>", "text/xml");
  // Even an empty body must be sent with Content-Length 0, as seen[2] checks.
  c.post(server_.base() + "search", std::string_view());
  auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/search?");
  EXPECT_EQ(seen[0].version, "HTTP/1.0");
  EXPECT_EQ(seen[0].body, body);
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].header("Authorization"), "");
  EXPECT_EQ(seen[1].header("Content-Type"), "text/xml");
  EXPECT_EQ(seen[1].version, "HTTP/1.1");
  EXPECT_EQ(seen[2].body, "");
  EXPECT_EQ(seen[2].header("Content-Length"), "0");
}

TEST_F(HttpTest, StatusOf300OrMoreIsAnErrorThatKeepsTheBodyAndRedirectsAreNotFollowed) {
  server_.get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such <b>place</b>", "text/plain");
  });
  server_.get("/moved", [](const httplib::Request&, httplib::Response& res) {
    // The body is set alongside the redirect so the test can check that the error still carries
    // it.
    res.set_redirect("/target", 302);
    res.set_content("moved away", "text/plain");
  });
  server_.get("/target", [](const httplib::Request&, httplib::Response& res) { res.set_content("t", "text/plain"); });
  server_.start();
  struct Case {
    const char* path;
    int status;
    const char* reason;
    const char* body;
  } cases[] = {{"missing", 404, "Not Found", "no such <b>place</b>"}, {"moved", 302, "Found", "moved away"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    try {
      Client().get(server_.base() + k.path);
      ADD_FAILURE() << "no error";
    } catch (const HttpStatusError& e) {
      EXPECT_EQ(e.status(), k.status);
      EXPECT_EQ(e.reason(), k.reason);
      EXPECT_EQ(e.body(), k.body);
    }
  }
  // Because no request reached /target, the 302 was not followed.
  for (const auto& r : server_.seen()) EXPECT_NE(r.target, "/target");
}

// Failures that keep a request from completing are told in the user's words and language,
// with the address asked for and the library's own text as a detail.
TEST_F(HttpTest, TransportFailuresRaiseInTheUsersWords) {
  server_.get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  server_.get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    res.set_content("late", "text/plain");
  });
  server_.start();
  LocalServer closed;
  closed.start();
  // Taking the base of a server that is then stopped gives a local address where nothing listens,
  // for the refused case.
  const std::string refused = closed.base();
  closed.stop();

  Client small;
  // The 5000-byte body exceeds this limit, and the case matches only "larger than 1", which holds
  // however 1000 is grouped in either language.
  small.maxResponseSize = 1000;
  Client impatient;
  // A 200 ms limit against the slow handler's 800 ms sleep forces the time-out.
  impatient.totalTimeoutMs = 200;
  Client cancelling;
  // Returning false from the progress callback cancels the transfer.
  cancelling.progress = [](std::uint64_t, std::uint64_t) { return false; };
  struct Case {
    const char* what;
    const Client& client;
    std::string url;
    const char* english;  // what the message says, in words
    const char* german;
    // "imed out" matches either letter case of "Timed out", and an empty detail always matches
    // because finding "" gives 0.
    const char* detail;  // the library's text behind it
  } cases[] = {
      {"refused", Client(), refused + "x", "failed: the server refused the connection (",
       "ist fehlgeschlagen: der Server hat die Verbindung abgelehnt (", "Failed to connect to 127.0.0.1"},
      {"host not found", Client(), "http://nohost.invalid/x", "failed: the server was not found (",
       "ist fehlgeschlagen: der Server wurde nicht gefunden (", "nohost.invalid"},
      {"time-out", impatient, server_.base() + "slow", "failed: the server did not answer in time (",
       "ist fehlgeschlagen: der Server hat nicht rechtzeitig geantwortet (", "imed out"},
      {"not http", Client(), "file:///etc/hostname", "failed: the address is not valid (",
       "ist fehlgeschlagen: die Adresse ist ungültig (", ""},
      {"too large", small, server_.base() + "big", "is larger than 1", "ist größer als 1", ""},
      {"cancelled", cancelling, server_.base() + "slow", "was cancelled.", "wurde abgebrochen.", ""},
  };
  for (const char* language : {"en", "de"}) {
    // Each language gets its own Translation, set before the requests so their messages use it.
    zel::Translation translation("Zelvora");
    translation.setLanguage(language);
    const bool german = language == std::string("de");
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + ", " + language);
      try {
        k.client.get(k.url);
        ADD_FAILURE() << "no error";
      } catch (const HttpStatusError& e) {
        // Caught before HttpError so that a status answer fails the case instead of passing as a
        // transport failure.
        ADD_FAILURE() << "status error " << e.what();
      } catch (const HttpError& e) {
        const std::string text = e.what();
        // The message may begin with either prefix, because a failure can be told of the request
        // or of the answer.
        EXPECT_EQ(text.rfind(german ? "Die Anfrage an " : "The request to ", 0) == 0 ||
                      text.rfind(german ? "Die Antwort von " : "The answer from ", 0) == 0,
                  true)
            << text;
        EXPECT_NE(text.find(k.url), std::string::npos) << text;
        EXPECT_NE(text.find(german ? k.german : k.english), std::string::npos) << text;
        EXPECT_NE(text.find(k.detail), std::string::npos) << text;
      }
    }
  }
}

TEST_F(HttpTest, ExplicitProxyGetsTheRequestWithItsCredentials) {
  server_.start();  // the destination: must not be reached directly
  LocalServer proxy;
  proxy.post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("via proxy", "text/plain"); });
  proxy.start();

  Client c;
  c.proxy.basicAuthentication = true;
  c.proxy.server = "127.0.0.1";
  c.proxy.port = proxy.port();
  c.proxy.username = "pu";
  c.proxy.password = "pp";
  // The destination's address is the target, but the proxy answers, so "via proxy" shows the
  // request went through it.
  EXPECT_EQ(c.post(server_.base() + "search?", "q=x", "application/x-www-form-urlencoded").body, "via proxy");
  auto seen = proxy.seen();
  ASSERT_EQ(seen.size(), 1u);
  // Absolute address on the request line (the empty query may be dropped on the way).
  EXPECT_EQ(seen[0].target.rfind(server_.base() + "search", 0), 0u) << seen[0].target;
  EXPECT_EQ(seen[0].header("Proxy-Authorization"), "Basic cHU6cHA=");  // pu:pp
  EXPECT_EQ(seen[0].body, "q=x");
  // The destination saw nothing, so the request went only through the proxy.
  EXPECT_TRUE(server_.seen().empty());

  // 70000 is above the largest port, 65535, and the request must fail as HttpError.
  c.proxy.port = 70000;
  EXPECT_THROW(c.get(server_.base()), HttpError);
}

TEST_F(HttpTest, WithoutProxyTheEnvironmentsProxyIsNotUsed) {
  server_.get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
  server_.start();
  LocalServer proxy;
  proxy.get(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("via proxy", "text/plain"); });
  proxy.start();
  // These variables are set after EnvGuard cleared them, and the guard unsets them again at the
  // end.
  setenv("http_proxy", proxy.base().c_str(), 1);
  setenv("HTTP_PROXY", proxy.base().c_str(), 1);
  setenv("ALL_PROXY", proxy.base().c_str(), 1);

  // The answer "direct", together with an empty proxy log, shows that a client without a proxy
  // ignored all three variables.
  EXPECT_EQ(Client().get(server_.base() + "x").body, "direct");
  EXPECT_TRUE(proxy.seen().empty());
}

// The server of an address as the request reads it, and whether the way there is encrypted:
// what a caller asks before it hands a password to a request.
TEST(HttpServerOf, HostPortAndEncryptionAsTheRequestReadsThem) {
  struct Case {
    const char* url;
    std::optional<ServerAddress> expected;
  } const cases[] = {
      {"https://gov.example.org/gov/intern/", ServerAddress{true, "gov.example.org", 443}},
      {"HTTPS://gov.example.org:8443/x", ServerAddress{true, "gov.example.org", 8443}},
      {"http://gov.example.org/gov/intern/", ServerAddress{false, "gov.example.org", 80}},
      {"Http://127.0.0.1:8080/gov/", ServerAddress{false, "127.0.0.1", 8080}},
      // Without a scheme the request goes unencrypted.
      {"gov.example.org/gov/", ServerAddress{false, "gov.example.org", 80}},
      // The server is the host after the user part, not the user part.
      {"http://https.example.org@plain.example.org/", ServerAddress{false, "plain.example.org", 80}},
      // Addresses the request cannot use name no server.
      {"ftp://gov.example.org/", std::nullopt},
      {"http://", std::nullopt},
      {"", std::nullopt},
      {"http://gov.example.org:99999/", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::optional<ServerAddress> got = serverOf(c.url);
    // Presence is asserted first so the field checks below never read an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->encrypted, c.expected->encrypted);
    EXPECT_EQ(got->host, c.expected->host);
    EXPECT_EQ(got->port, c.expected->port);
  }
}
