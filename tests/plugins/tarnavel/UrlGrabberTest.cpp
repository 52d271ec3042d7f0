// The proxy the country file's download goes through: the one the environment names for the
// address, unless the address is exempt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "plugins/tarnavel/UrlGrabber.h"

namespace {

// Every variable the cases may set, so each case starts from none of them set, including values
// inherited from the shell.
const char* const ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

}  // namespace

TEST(TarnavelSystemProxy, FollowsTheProxyVariables) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> env;
    const char* url;
    const char* proxy;
  };
  const std::vector<Case> cases = {
      {{}, "http://example.org/x", ""},
      {{{"http_proxy", "http://proxy:3128"}}, "http://example.org/x", "http://proxy:3128"},
      {{{"HTTP_PROXY", "http://upper:1"}}, "HTTP://example.org/x", "http://upper:1"},
      {{{"http_proxy", "http://plain:1"}, {"https_proxy", "http://tls:2"}}, "https://example.org/", "http://tls:2"},
      {{{"all_proxy", "socks5://any:3"}}, "http://example.org/", "socks5://any:3"},
      {{{"http_proxy", "http://proxy:1"}, {"no_proxy", "localhost, .example.org"}}, "http://dl.example.org:80/", ""},
      {{{"http_proxy", "http://proxy:1"}, {"no_proxy", "example.org"}}, "http://user@example.org/", ""},
      {{{"http_proxy", "http://proxy:1"}, {"no_proxy", "example.org"}}, "http://badexample.org/", "http://proxy:1"},
      {{{"http_proxy", "http://proxy:1"}, {"NO_PROXY", "*"}}, "http://127.0.0.1:8080/", ""},
  };
  for (const Case& c : cases) {
    // Clearing before each case keeps one case's variables from leaking into the next.
    for (const char* n : ProxyVariables) unsetenv(n);
    for (const auto& [name, value] : c.env) setenv(name, value, 1);
    // The url is printed on failure to name the failing case.
    EXPECT_EQ(Tarnavel::systemProxy(c.url).server, c.proxy) << c.url;
  }
  // Leaves the environment cleared so later tests don't inherit the last case's proxy.
  for (const char* n : ProxyVariables) unsetenv(n);
}
