#pragma once
// The test server's access data, a client for preparing and checking the site's place
// table, and the application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/MySql.h"
#include "platform/Numbers.h"
#include "app/core/tng/TngDatabase.h"
#include "tests/app/tng/mysql/MariaDbAuthority.h"

inline QApplication& testApp() {
  // The test program's one application object, made by its main.
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return *app;
}

// The port of the server that the test fixture started (0 when there is none).
inline unsigned serverPort() {
  const char* file = ZELVORA_MYSQL_PORT_FILE;
  if (!zel::fileExists(file)) return 0;
  useTestServerAuthority(file);
  std::string text = zel::readFile(file);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  auto n = zel::parseInt(text);
  return n ? static_cast<unsigned>(*n) : 0;
}

inline const char* const TestUser = "zelvora";
inline const char* const TestPassword = "zelvora-pw";
inline const char* const TestDatabase = "zelvora_test";

inline SqlParameter testParameter() {
  return SqlParameter{"127.0.0.1", static_cast<std::int32_t>(serverPort()), TestUser, TestPassword, TestDatabase, {}};
}

using SiteRow = std::vector<std::optional<std::string>>;

// A place row of the site: ID, gedcom, place, longitude, latitude, zoom, placelevel, notes.
struct TngRow {
  using Text = std::optional<std::string>;
  TngRow(std::int64_t id, std::string gedcom, std::string place, Text longitude = {}, Text latitude = {},
         Text zoom = {}, Text placelevel = {}, Text notes = {})
      : id(id),
        gedcom(std::move(gedcom)),
        place(std::move(place)),
        longitude(std::move(longitude)),
        latitude(std::move(latitude)),
        zoom(std::move(zoom)),
        placelevel(std::move(placelevel)),
        notes(std::move(notes)) {}
  std::int64_t id;
  std::string gedcom;
  std::string place;
  Text longitude, latitude, zoom, placelevel, notes;
};

// Creates the application object before any widget member of a fixture.
struct AppHolder {
  AppHolder() { testApp(); }
};

class SiteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(serverPort(), 0u) << "no test server: run the tests through ctest";
    ASSERT_TRUE(site.connect(testServerConfig())) << site.lastError();
  }

  // The test server's database as the test user reaches it.
  static zel::MySqlConfig testServerConfig() {
    zel::MySqlConfig c;
    c.host = "127.0.0.1";
    c.port = serverPort();
    c.user = TestUser;
    c.password = TestPassword;
    c.database = TestDatabase;
    return c;
  }

  void exec(const std::string& sql, const std::vector<zel::SqlValue>& params = {}) {
    ASSERT_TRUE(site.query(sql, params).executed) << sql << ": " << site.lastError();
  }

  // A fresh site table with the eight columns the program uses and one more after them.
  void createSite(const std::vector<TngRow>& rows) {
    exec("DROP TABLE IF EXISTS tng_places");
    exec(
        "CREATE TABLE tng_places (ID INT NOT NULL, gedcom VARCHAR(20) NOT NULL, place VARCHAR(248) NOT NULL,"
        " longitude VARCHAR(22), latitude VARCHAR(22), zoom TINYINT, placelevel TINYINT, notes TEXT,"
        " geoignore TINYINT NOT NULL DEFAULT 0, PRIMARY KEY (ID, gedcom)) CHARACTER SET utf8mb4");
    for (const TngRow& r : rows) {
      auto opt = [](const std::optional<std::string>& v) -> zel::SqlValue {
        if (v) return *v;
        return std::monostate{};
      };
      exec("INSERT INTO tng_places VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
           {r.id, r.gedcom, r.place, opt(r.longitude), opt(r.latitude), opt(r.zoom), opt(r.placelevel), opt(r.notes)});
    }
  }

  // ID, gedcom, place, longitude, latitude of every site row, by ID and tree.
  std::vector<SiteRow> siteRows() {
    auto r = site.query("SELECT ID, gedcom, place, longitude, latitude FROM tng_places ORDER BY ID, gedcom", {}).rows;
    EXPECT_TRUE(r) << site.lastError();
    std::vector<SiteRow> rows;
    if (r)
      for (std::size_t i = 0; i < r->rowCount(); ++i) rows.push_back(r->row(i));
    return rows;
  }

  // The connections the server holds for the test user, this fixture's own included. A
  // connection just closed may take a moment to go: waits up to two seconds for `expected`.
  int serverConnections(int expected = -1) {
    for (int attempt = 0;; ++attempt) {
      auto r = site.query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = ?", {std::string(TestUser)})
                   .rows;
      EXPECT_TRUE(r) << site.lastError();
      if (!r || r->rowCount() != 1) return -1;
      const int n = static_cast<int>(zel::parseInt(r->row(0).at(0).value_or("")).value_or(-1));
      if (n == expected || expected < 0 || attempt == 200) return n;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  AppHolder app_;
  zel::MySqlClient site;
};
