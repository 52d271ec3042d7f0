// The Tarnavel library's start-up, its requests to the service (against a server on
// 127.0.0.1) and their form bodies, the service address.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "plugins/tarnavel/TarnavelTables.h"
#include "platform/FileUtil.h"
#include "tests/common/LocalServer.h"
#include "plugins/tarnavel/TarnavelRequests.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"
#include "shared/TarnavelInterface.h"
#include "tests/plugins/tarnavel/TarnavelFixture.h"

namespace fs = std::filesystem;
using zeltest::LocalServer;

using tarnaveltest::StoredTest;
using tarnaveltest::TarnavelTest;

TEST_F(TarnavelTest, StartUpCreatesTheDataFolderBelowTheProgramFolder) {
  EXPECT_EQ(dataFolder(), program_ + "data_Tarnavel/");
  EXPECT_TRUE(fs::is_directory(dataFolder()));
}

TEST(TarnavelBody, FormEncoding) {
  struct Case {
    const char* line;
    const char* body;
  } cases[] = {
      {"q=K\xC3\xB6ln", "q=K%C3%B6ln"},
      {"q=a b#c%d*e<f>g[h]i\tj", "q=a%20b%23c%25d%2Ae%3Cf%3Eg%5Bh%5Di%09j"},
      // "&" and "=" after the first "=" keep the body's structure; other bytes go as they are.
      {"q=a&b=c+d/e?f~\x7F", "q=a&b=c+d/e?f~\x7F"},
      // The part up to the first "=" goes as it is; surrounding blanks are dropped.
      {"  K\xC3\xB6ln #1=x y \r\n", "K\xC3\xB6ln #1=x%20y"},
      {"no equals sign", "no equals sign"},
      // Escapes made when the value was inserted stay; a lone "%" is escaped.
      {"q=a%26b%3D%2Bc", "q=a%26b%3D%2Bc"},
      {"q=100%", "q=100%25"},
      {"q=%zz%4", "q=%25zz%254"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tarnavel::encodeFormBody(c.line), c.body) << c.line;
}

TEST(TarnavelBody, InsertedSearchValueCannotAddParameters) {
  const std::string query =
      Tarnavel::insertSearchValue("name_equals=%1&maxRows=5&style=FULL&lang=de", "K\xC3\xB6ln&country=DE=1+2 100%1");
  EXPECT_EQ(query, "name_equals=K\xC3\xB6ln%26country%3DDE%3D1%2B2 100%251&maxRows=5&style=FULL&lang=de");
  EXPECT_EQ(Tarnavel::encodeFormBody(query),
            "name_equals=K%C3%B6ln%26country%3DDE%3D1%2B2%20100%251&maxRows=5&style=FULL&lang=de");
}

TEST_F(TarnavelTest, SearchAndGetPostFormBodiesToTheService) {
  LocalServer server;
  server.post("/search", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<geonames><totalResultsCount>1</totalResultsCount></geonames>", "text/xml");
  });
  server.post("/get",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("<geoname/>", "text/xml"); });
  server.start();
  std::string base = server.base();
  base.pop_back();  // the missing "/" is added
  setServiceUrl(base);

  const std::string query = Tarnavel::insertSearchValue("q=%1&maxRows=1000&style=FULL&lang=de", "M\xC3\xBCnchen & Co");
  EXPECT_EQ(Tarnavel::Search(nullptr, " " + query + " ", ProxyProperties{}),
            "<geonames><totalResultsCount>1</totalResultsCount></geonames>");
  EXPECT_EQ(Tarnavel::get(2950159, ProxyProperties{}), "<geoname/>");

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/search?");
  EXPECT_EQ(seen[0].version, "HTTP/1.0");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].body, "q=M%C3%BCnchen%20%26%20Co&maxRows=1000&style=FULL&lang=de");
  EXPECT_EQ(seen[1].method, "POST");
  EXPECT_EQ(seen[1].target, "/get?");
  EXPECT_EQ(seen[1].version, "HTTP/1.0");
  EXPECT_EQ(seen[1].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[1].body, "geonameId=2950159");
}

TEST_F(TarnavelTest, ErrorRepliesRaiseAndShowNothing) {
  LocalServer server;
  server.post("/search", [](const httplib::Request& req, httplib::Response& res) {
    if (req.body == "q=moved") {
      res.set_redirect("/elsewhere", 302);
      res.set_content("<p>moved</p>", "text/html");
    } else if (req.body == "q=empty") {
      res.status = 503;
    } else {
      res.status = 400;
      res.set_content("<b>invalid</b> query & more", "text/html");
    }
  });
  server.post("/elsewhere",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.start();
  setServiceUrl(server.base());

  // An error status raises, with the status in its text; the plug-in shows nothing (the
  // program reports it in its own language).
  struct Case {
    const char* query;
    int status;
    const char* text;
  } cases[] = {
      {"q=bad", 400, "400 Bad Request"}, {"q=moved", 302, "302 Found"}, {"q=empty", 503, "503 Service Unavailable"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    zel::ScopedScriptedUi ui;
    try {
      Tarnavel::Search(nullptr, c.query, ProxyProperties{});
      ADD_FAILURE() << "no error raised";
    } catch (const zel::http::HttpStatusError& e) {
      EXPECT_EQ(e.status(), c.status);
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    EXPECT_TRUE(ui->messages.empty());
  }
  zel::ScopedScriptedUi ui;
  EXPECT_THROW(Tarnavel::get(1, ProxyProperties{}), zel::http::HttpStatusError);
  EXPECT_TRUE(ui->messages.empty());
  for (const auto& r : server.seen()) EXPECT_EQ(r.target.find("elsewhere"), std::string::npos);
}

TEST_F(TarnavelTest, RequestFailuresRaiseAndTheHandOverIsUndone) {
  LocalServer server;
  server.start();
  setServiceUrl(server.base());
  server.stop();
  int ownerStandIn = 0;
  QWidget* appHandle = reinterpret_cast<QWidget*>(&ownerStandIn);
  zel::ScopedScriptedUi ui;
  EXPECT_THROW(Tarnavel::Search(appHandle, "q=x", ProxyProperties{}), zel::http::HttpError);
  EXPECT_EQ(Tarnavel::startedLibrary()->appHandle(), nullptr);
  EXPECT_THROW(Tarnavel::get(1, ProxyProperties{}), zel::http::HttpError);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(TarnavelTest, RequestsUseTheProxyRecord) {
  LocalServer server;
  server.post("/search",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("direct", "text/plain"); });
  server.start();
  setServiceUrl(server.base());
  LocalServer proxy;
  proxy.post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("via proxy", "text/plain"); });
  proxy.start();

  ProxyProperties p;
  p.authentication = true;
  p.server = "127.0.0.1";
  p.port = std::to_string(proxy.port());
  p.username = "proxyuser";
  p.password = "secret";
  EXPECT_EQ(Tarnavel::Search(nullptr, "q=Rom", p), "via proxy");
  // Empty port: the server text alone names the proxy.
  ProxyProperties noPort = p;
  noPort.server = "127.0.0.1:" + std::to_string(proxy.port());
  noPort.port = "";
  EXPECT_EQ(Tarnavel::Search(nullptr, "q=Rom", noPort), "via proxy");
  auto seen = proxy.seen();
  ASSERT_EQ(seen.size(), 2u);
  for (const auto& r : seen) {
    EXPECT_EQ(r.target.rfind(server.base() + "search", 0), 0u) << r.target;
    EXPECT_EQ(r.header("Proxy-Authorization"), "Basic cHJveHl1c2VyOnNlY3JldA==");  // proxyuser:secret
    EXPECT_EQ(r.body, "q=Rom");
  }
  EXPECT_TRUE(server.seen().empty());

  // Switched off: neither the record's proxy (whose port is not even a number) nor the
  // environment's is used.
  setenv("http_proxy", proxy.base().c_str(), 1);
  setenv("HTTP_PROXY", proxy.base().c_str(), 1);
  ProxyProperties off = p;
  off.authentication = false;
  off.port = "not a port";
  EXPECT_EQ(Tarnavel::Search(nullptr, "q=Rom", off), "direct");
  EXPECT_EQ(proxy.seen().size(), 2u);

  // Switched on with a port that is not a number: nothing is sent.
  ProxyProperties bad = p;
  bad.port = "80a";
  EXPECT_THROW(Tarnavel::Search(nullptr, "q=Rom", bad), zel::http::HttpError);
  EXPECT_EQ(proxy.seen().size(), 2u);
  EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(TarnavelTest, ServiceAddressDefaultsToTheInstalledValue) {
  EXPECT_EQ(Tarnavel::geoNamesServiceUrl(), "http://api.geonames.org/");
  setServiceUrl("http://127.0.0.1:1/gn");
  EXPECT_EQ(Tarnavel::geoNamesServiceUrl(), "http://127.0.0.1:1/gn/");
}
