// Requests to the GOV web service against a server on 127.0.0.1, and the type descriptions
// with their cache.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <deque>
#include <cstdlib>
#include <map>
#include <memory>

#include "plugins/ostrilen/OstrilenTables.h"
#include "platform/FileUtil.h"
#include "plugins/ostrilen/OstrilenRequests.h"
#include "platform/Http.h"
#include "tests/common/LocalServer.h"
#include "platform/MemTable.h"
#include "plugins/ostrilen/Ostrilen.h"
#include "platform/ProtectedPassword.h"
#include "platform/SettingsStore.h"
#include "platform/UiService.h"

namespace {

void ensureApp() {
  static int argc = 1;
  static char arg0[] = "ostrilen_request_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// An answer of the description script: "[0] => " + a, "[1] => " + b on the fifth and sixth
// lines, eight lines in all.
std::string description(const std::string& a, const std::string& b) {
  return "stdClass Object\n(\n    [type] => Array\n        (\n            [0] => " + a + "\n            [1] => " + b +
         "\n        )\n\n)\n";
}

const std::map<std::string, std::string> Descriptions = {
    {"31", description("Stadt", "town")},
    {"51", description("Gemeinde", "")},
    {"52", "a\nb\nc\nd\nabcdefOhne Marke\r\nx\r\ny\r\nz\r\n"},
    {"53", description("Fehler in getTypeDescription: unbekannter Typ", "")},
    {"54", "1\n2\n3\n4\n[0] => Kurz\n[1] => short\n"},
    {"0", description("", "")},
};

class OstrilenRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    hostWindow_ = std::make_unique<QWidget>();
    host_ = hostWindow_.get();
    ASSERT_TRUE(dir_.isValid());
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toLocal8Bit().constData(), 1);
    program_ = dir_.path().toStdString() + "/prog/";

    server_.post("/gov/intern/searchByName.php", [](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("Ort") == "fail") {
        res.status = 500;
        res.set_content("Interner Fehler", "text/plain");
        return;
      }
      res.set_content(std::string("stdClass Object\r\n(\r\n    [object] => \xC3\xB6\xF6\r\n)\r\n"), "text/plain");
    });
    server_.post("/gov/intern/getTypeDescription.php", [](const httplib::Request& req, httplib::Response& res) {
      auto it = Descriptions.find(req.get_param_value("typeId"));
      res.set_content(it == Descriptions.end() ? description("?", "") : it->second, "text/plain");
    });
    server_.start();

    zel::SettingsStore s("Ostrilen");
    s.writeText("", "DefaultServiceBaseUrl", server_.base() + "gov/intern/");
    s.writeText("Service", "UserName", "ahnenforscher");
    zel::writeProtectedText(s, "Service", "Password", "g\xC3\xA4heim:1");
    s.commit();
    Ostrilen::PluginStartup(program_);
    // The stand-in speaks plain HTTP: the user agrees once to send the credentials to it.
    ui_->answers = {zel::MsgAnswer::Yes};
  }
  void TearDown() override { Ostrilen::PluginShutdown(); }

  std::vector<zeltest::SeenRequest> seen(const std::string& script) const {
    std::vector<zeltest::SeenRequest> r;
    for (auto& q : server_.seen())
      if (q.target.find(script) != std::string::npos) r.push_back(q);
    return r;
  }
  std::string describe(const std::string& typeIds, const std::string& lang = "deu") {
    return Ostrilen::getTypeDescriptionStr(host_, typeIds, lang, ProxyProperties{});
  }

  QTemporaryDir dir_;
  std::string program_;
  zel::ScopedScriptedUi ui_;
  zeltest::LocalServer server_;
  std::unique_ptr<QWidget> hostWindow_;
  QWidget* host_ = nullptr;
};

TEST_F(OstrilenRequests, SearchRequest) {
  struct Case {
    std::string value, escaped;
  } cases[] = {
      {"Bad Homburg", "Bad%20Homburg"},
      {"Sankt-Peter", "Sankt%2DPeter"},
      {"K\xC3\xB6ln", "K%C3%B6ln"},
      {"", ""},
      {"a&b=c#d?e/f+g", "a%26b%3Dc%23d%3Fe%2Ff%2Bg"},
      {"x.y_z~09AZ", "x%2Ey%5Fz%7E09AZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string answer = Ostrilen::searchByName(host_, c.value, ProxyProperties{});
    EXPECT_EQ(answer, "stdClass Object\r\n(\r\n    [object] => \xC3\xB6\xF6\r\n)\r\n") << "answer changed";
    auto q = seen("searchByName").back();
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.target, "/gov/intern/searchByName.php?Ort=" + c.escaped);
    EXPECT_EQ(q.body, "var1=wert1&var2=1234");
    EXPECT_EQ(q.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(q.header("Authorization"),
              "Basic " + QByteArray("ahnenforscher:g\xC3\xA4heim:1").toBase64().toStdString());
  }
  EXPECT_EQ(Ostrilen::startedLibrary()->appHandle(), nullptr);

  // An error status raises, with the window handed back.
  try {
    Ostrilen::searchByName(host_, "fail", ProxyProperties{});
    ADD_FAILURE() << "no error";
  } catch (const zel::http::HttpStatusError& e) {
    EXPECT_EQ(e.status(), 500);
    EXPECT_EQ(e.body(), "Interner Fehler");
  }
  EXPECT_EQ(Ostrilen::startedLibrary()->appHandle(), nullptr);

  // A proxy port that is no number fails before anything is sent.
  std::size_t before = server_.seen().size();
  ProxyProperties bad{true, "127.0.0.1", "80a", "u", "p"};
  EXPECT_THROW(Ostrilen::searchByName(host_, "Ahr", bad), zel::http::HttpError);
  EXPECT_EQ(server_.seen().size(), before);
}

TEST_F(OstrilenRequests, TypeDescriptionRequest) {
  std::string answer = Ostrilen::getTypeDescription(host_, 31, "deu", ProxyProperties{});
  EXPECT_EQ(answer, Descriptions.at("31"));
  Ostrilen::getTypeDescription(host_, -7, "de u&x", ProxyProperties{});
  auto q = seen("getTypeDescription");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].target, "/gov/intern/getTypeDescription.php?typeId=31&language=deu");
  EXPECT_EQ(q[1].target, "/gov/intern/getTypeDescription.php?typeId=-7&language=de%20u%26x");
  EXPECT_EQ(q[1].method, "POST");
  EXPECT_EQ(q[1].body, "var1=wert1&var2=1234");
  EXPECT_EQ(q[1].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(q[1].header("Authorization"),
            "Basic " + QByteArray("ahnenforscher:g\xC3\xA4heim:1").toBase64().toStdString());
}

TEST_F(OstrilenRequests, DescriptionsOfTypeTexts) {
  struct Case {
    const char* typeIds;
    const char* expected;
  } cases[] = {
      {"31", "Stadt (town)"},
      {"51", "Gemeinde"},
      {"52", "Ohne Marke"},
      {"53", ""},
      {"31,51", "Stadt (town), Gemeinde"},
      {"51 [1800-1900],31", "Gemeinde [1800-1900], Stadt (town)"},
      {"31, 51", "Stadt (town), Gemeinde"},
      {"31 [1912-],52 [-1850]", "Stadt (town) [1912-], Ohne Marke [-1850]"},
      {"54,31", "Stadt (town)"},
      // No type, or blanks around the commas: the row keeps its other texts.
      {"", ""},
      {"31 , 51", "Stadt (town), Gemeinde"},
      {"31,,51", "Stadt (town), Gemeinde"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(c.typeIds), c.expected) << c.typeIds;
  for (const char* bad : {"x1", "[1800-]", "31a"}) EXPECT_THROW(describe(bad), std::runtime_error) << bad;

  // Type 0 is cached even with an empty description; a short answer is never cached.
  EXPECT_EQ(describe("0"), "");
  auto count = [&](const std::string& id) {
    int n = 0;
    for (auto& q : seen("getTypeDescription"))
      if (q.target.find("typeId=" + id + "&") != std::string::npos) ++n;
    return n;
  };
  int shortBefore = count("54");
  EXPECT_EQ(describe("54"), "");
  EXPECT_EQ(count("54"), shortBefore + 1);
  EXPECT_EQ(count("31"), 1);
  EXPECT_EQ(count("0"), 1);
  EXPECT_EQ(describe("53"), "");
  EXPECT_EQ(count("53"), 2) << "an error answer is asked again";

  // The cache survives the library: a new instance reads it from its file and sends nothing,
  // whatever language is asked for.
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  std::size_t before = server_.seen().size();
  EXPECT_EQ(describe("31,51 [1800-],0", "eng"), "Stadt (town), Gemeinde [1800-], ");
  EXPECT_EQ(server_.seen().size(), before);

  zel::MemTable t;
  zel::loadTableFromFile(t, program_ + "data_GOV/T_GOV_ObjectTypes.txt", zel::CsvFormat{});
  ASSERT_EQ(t.recordCount(), 4u);  // 31, 51, 52, 0
  for (std::size_t r = 0; r < t.recordCount(); ++r) EXPECT_EQ(t.asInt(r, t.field("iconId")), -1);
}

// Over plain HTTP the user name and password go only to a server the user agreed to send them
// to unencrypted, asked once per server; over HTTPS nobody is asked.
TEST_F(OstrilenRequests, CredentialsCrossPlainHttpOnlyWithTheUsersAgreementForThatServer) {
  const std::string authorization = "Basic " + QByteArray("ahnenforscher:g\xC3\xA4heim:1").toBase64().toStdString();
  auto search = [&] { return Ostrilen::searchByName(host_, "Ahr", ProxyProperties{}); };
  // No, and Enter (no answer given: No is the default), send nothing and name the setting.
  for (const auto& answers : {std::deque<zel::MsgAnswer>{zel::MsgAnswer::No}, std::deque<zel::MsgAnswer>{}}) {
    SCOPED_TRACE(answers.size());
    ui_->answers = answers;
    ui_->messages.clear();
    try {
      search();
      ADD_FAILURE() << "sent without agreement";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(),
                   "Your GOV user name and password were not sent unencrypted. Enter an address beginning with "
                   "https:// as \"URL for GOV webservices\" under \"GOV - Options\".");
    }
    ASSERT_EQ(ui_->messages.size(), 1u);
    EXPECT_EQ(ui_->messages[0].type, zel::MsgType::Confirmation);
    EXPECT_EQ(ui_->messages[0].caption, "GOV without encryption");
    EXPECT_TRUE(ui_->messages[0].text.startsWith("The GOV server \"127.0.0.1\" is addressed without encryption"))
        << ui_->messages[0].text.toStdString();
    EXPECT_TRUE(server_.seen().empty()) << "a request reached the server";
    EXPECT_EQ(Ostrilen::startedLibrary()->appHandle(), nullptr);
  }

  // Yes: the request carries the credentials, and the answer is kept for the server, also
  // across a restart of the library.
  ui_->answers = {zel::MsgAnswer::Yes};
  ui_->messages.clear();
  search();
  ASSERT_EQ(ui_->messages.size(), 1u);
  ASSERT_EQ(server_.seen().size(), 1u);
  EXPECT_EQ(server_.seen()[0].header("Authorization"), authorization);
  Ostrilen::PluginShutdown();
  Ostrilen::PluginStartup(program_);
  search();
  Ostrilen::getTypeDescription(host_, 31, "deu", ProxyProperties{});
  EXPECT_EQ(ui_->messages.size(), 1u) << "asked again";
  for (const auto& q : server_.seen()) EXPECT_EQ(q.header("Authorization"), authorization) << q.target;

  // Another server (another port of the same host) is asked for anew; without a user name
  // there is nothing to withhold: the request goes without credentials, and nobody is asked.
  zeltest::LocalServer other;
  other.post(".*", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  other.start();
  {
    zel::SettingsStore s("Ostrilen");
    s.writeText("F_Parameters/ElEdit_URL_Ostrilen", "Text", other.base());
    s.commit();
  }
  Ostrilen::Define_Parameters(nullptr, false);
  ui_->messages.clear();
  EXPECT_THROW(search(), std::runtime_error);
  EXPECT_EQ(ui_->messages.size(), 1u);
  EXPECT_TRUE(other.seen().empty());
  {
    zel::SettingsStore s("Ostrilen");
    s.deleteValue("Service", "UserName");
    s.commit();
  }
  ui_->messages.clear();
  EXPECT_EQ(search(), "x");
  EXPECT_TRUE(ui_->messages.empty());
  ASSERT_EQ(other.seen().size(), 1u);
  EXPECT_EQ(other.seen()[0].header("Authorization"), "");
}

// An https:// address is asked about by nobody: the request goes (here to a closed port,
// so it fails to connect) with nothing asked.
TEST_F(OstrilenRequests, AnEncryptedAddressAsksNothing) {
  zeltest::LocalServer closed;
  closed.start();
  const int port = closed.port();
  closed.stop();
  {
    zel::SettingsStore s("Ostrilen");
    s.writeText("F_Parameters/ElEdit_URL_Ostrilen", "Text", "https://127.0.0.1:" + std::to_string(port) + "/gov/");
    s.commit();
  }
  Ostrilen::Define_Parameters(nullptr, false);
  ui_->answers.clear();
  EXPECT_THROW(Ostrilen::searchByName(host_, "Ahr", ProxyProperties{}), zel::http::HttpError);
  EXPECT_TRUE(ui_->messages.empty());
}

}  // namespace
