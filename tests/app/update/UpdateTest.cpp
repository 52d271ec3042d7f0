// The update check against a local server: version comparison, information pages, and
// downloads that are kept only with a valid signature of the publisher.
#include <gtest/gtest.h>

#include <vector>

#include "platform/FileUtil.h"
#include "app/core/update/UpdateCheck.h"
#include "tests/app/update/UpdateTestUtil.h"

using namespace updtest;
using Result = WebUpdate::Result;

TEST(UpdateVersions, ComparesDottedNumbersNumerically) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.3.0.172", "1.3.0.171", 1}, {"1.3.0.171", "1.3.0.171", 0}, {"1.3.0.9", "1.3.0.10", -1},
      {"1.4", "1.3.9.99", 1},        {"1.3", "1.3.0.0", 0},         {"2", "10", -1},
      {" 1.3.0.1 ", "1.3.0.1", 0},
  };
  for (const Case& c : cases) {
    const int r = compareVersions(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.expected) << c.a << " vs " << c.b;
  }
  for (const char* bad : {"", "v1.3", "1..3", "1.3.", "1.2.3.4.5", "1.-3", "1.3a", "1.3 beta", "9999999999"})
    EXPECT_FALSE(parseVersion(bad)) << bad;
  EXPECT_THROW(compareVersions("1.x", "1.0"), UpdateError);
}

TEST(UpdatePage, ReadsMetaEntriesInAnyNotation) {
  const auto meta = readMetaEntries(
      "<HTML><META content=\"1.4.0.2\" NAME=\"mxVersion\">"
      "<meta name='mxDownload' content='http://h/a?x=1&amp;y=2' />"
      "<meta name=mxClientSideName content=Setup.exe>"
      "<meta name=\"mxVersion\" content=\"9.9\">"  // the first of equal names counts
      "<metadata name=\"mxAuthor\" content=\"no\">"
      "<meta http-equiv=\"refresh\" content=\"5\">"
      "<meta name=\"mxEmail\" content=\"unterminated");
  EXPECT_EQ(meta.at("mxversion"), "1.4.0.2");
  EXPECT_EQ(meta.at("mxdownload"), "http://h/a?x=1&y=2");
  EXPECT_EQ(meta.at("mxclientsidename"), "Setup.exe");
  EXPECT_EQ(meta.count("mxauthor"), 0u);
  EXPECT_EQ(meta.count("mxemail"), 0u);
  EXPECT_EQ(meta.size(), 3u);

  // Relative download addresses are taken relative to the page; only http and https count.
  EXPECT_EQ(parseUpdateInfo(page("1.4", "files/S.exe"), "http://h/upd/page.htm").download, "http://h/upd/files/S.exe");
  for (const char* download : {"file:///etc/passwd", "ftp://h/S.exe", "javascript:alert(1)", ""})
    EXPECT_THROW(parseUpdateInfo(page("1.4", download), "http://h/p.htm"), UpdateError) << download;
  EXPECT_THROW(parseUpdateInfo(page("new", "S.exe"), "http://h/p.htm"), UpdateError);
}

TEST(UpdateFileName, KeepsOnlyAPlainNameFromTheServer) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Setup.exe", "Setup.exe"},
      {"../../evil.sh", "evil.sh"},
      {"..\\..\\Windows\\x.exe", "x.exe"},
      {"/etc/passwd", "passwd"},
      {"..", ""},
      {"dir/", ""},
      {"a\nb\x01.exe", "ab.exe"},
      {" .. ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plainFileName(c.in), c.out) << c.in;
  UpdateInfo info;
  info.download = "http://h/files/Zelvora%20Setup.exe?x=1";
  EXPECT_EQ(localFileName(info), "Zelvora Setup.exe");
  info.clientSideName = "../";
  EXPECT_EQ(localFileName(info), "Zelvora Setup.exe");
  info.download = "http://h/";
  EXPECT_EQ(localFileName(info), "Zelvora_update");
}

namespace {

// One channel against a local server, recording its events.
class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    data = std::string(100000, 'z') + "setup";
    channel.productVersion = "1.3.0.171";
    channel.publicKey = publisher.publicKey();
    channel.downloadFolder = dir.folder() + "downloads/";
    channel.onUpdateAvailable = [this](const std::string& current, const std::string& newer) {
      events.push_back("offer " + current + " " + newer);
      return accept;
    };
    channel.onBeforeDownload = [this] { events.push_back("before"); };
    channel.onDownload = [this](std::uint64_t total, std::uint64_t received) {
      lastTotal = total;
      lastReceived = received;
      if (cancelAfter && received >= cancelAfter) channel.abort();
    };
    channel.onAfterDownload = [this](bool cancelled) { events.push_back(cancelled ? "cancelled" : "after"); };
    channel.onDownloadError = [this](const std::string& reason) { events.push_back("error " + reason); };
    channel.onNoUpdateFound = [this] { events.push_back("none"); };
    channel.openFile = [this](const std::string& file) { opened.push_back(file); };
  }
  void TearDown() override { server.stop(); }

  // Serves the page and, when given, the file and its signature; then checks.
  Result run(const std::string& html, const char* signature = nullptr) {
    servePage(server, "/SetupSinceV1.3.htm", html);
    serveFile(server, "/files/Zelvora_Setup.bin", data);
    if (signature) serveFile(server, "/files/Zelvora_Setup.bin.sig", signature);
    server.start();
    channel.pageUrl = server.base() + "SetupSinceV1.3.htm";
    return channel.check();
  }
  std::string download() const { return server.base() + "files/Zelvora_Setup.bin"; }
  std::vector<std::string> folderFiles() const {
    std::vector<std::string> names;
    const fs::path folder = channel.downloadFolder;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }
  std::string lastError() const {
    return !events.empty() && events.back().rfind("error ", 0) == 0 ? events.back().substr(6) : std::string();
  }

  TempDir dir;
  Publisher publisher;
  zeltest::LocalServer server;
  WebUpdate channel;
  std::string data;
  bool accept = true;
  std::uint64_t cancelAfter = 0, lastTotal = 0, lastReceived = 0;
  std::vector<std::string> events;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(UpdateCheck, OffersOnlyANewerVersion) {
  struct Case {
    const char* version;
    bool offered;
  } cases[] = {{"1.3.0.172", true}, {"1.3.0.171", false}, {"1.3.0.170", false}, {"1.2.9.999", false}, {"2", true}};
  for (const Case& c : cases) {
    zeltest::LocalServer s;
    servePage(s, "/p.htm", page(c.version, "files/S.bin"));
    s.start();
    events.clear();
    accept = false;  // declining downloads nothing
    channel.pageUrl = s.base() + "p.htm";
    EXPECT_EQ(channel.check(), c.offered ? Result::Declined : Result::NoUpdate) << c.version;
    EXPECT_EQ(events, std::vector<std::string>{c.offered ? "offer 1.3.0.171 " + std::string(c.version) : "none"});
    EXPECT_EQ(s.seen().size(), 1u) << "only the page was asked for";
  }
  EXPECT_TRUE(folderFiles().empty());
}

TEST_F(UpdateCheck, UnusablePagesAreReportedAsErrorsAndOfferNothing) {
  const std::string pages[] = {
      "<html><body>Maintenance</body></html>", page("", "files/S.bin"),
      page("1.4 beta", "files/S.bin"),         page("1.4", ""),
      page("1.4", "file:///etc/passwd"),
  };
  for (const std::string& html : pages) {
    zeltest::LocalServer s;
    servePage(s, "/p.htm", html);
    s.start();
    events.clear();
    channel.pageUrl = s.base() + "p.htm";
    EXPECT_EQ(channel.check(), Result::Failed) << html;
    ASSERT_EQ(events.size(), 1u) << html;
    EXPECT_FALSE(lastError().empty());
  }
  // An error status, and a page address that is no http address.
  {
    zeltest::LocalServer s;
    s.get("/p.htm", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    s.start();
    events.clear();
    channel.pageUrl = s.base() + "p.htm";
    EXPECT_EQ(channel.check(), Result::Failed);
    EXPECT_NE(lastError().find("404"), std::string::npos) << lastError();
  }
  for (const char* address : {"", "file:///tmp/p.htm", "p.htm"}) {
    events.clear();
    channel.pageUrl = address;
    EXPECT_EQ(channel.check(), Result::Failed) << address;
    EXPECT_EQ(events.size(), 1u);
  }
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheck, KeepsAndOpensADownloadWithAValidSignature) {
  channel.userName = "updater";
  channel.password = "secret";
  const std::string sig = publisher.sign(data);
  ASSERT_EQ(run(page("1.3.0.172", "files/Zelvora_Setup.bin"), sig.c_str()), Result::Downloaded);
  EXPECT_EQ(events, (std::vector<std::string>{"offer 1.3.0.171 1.3.0.172", "before", "after"}));
  const std::string file = dir.folder() + "downloads/Zelvora_Setup.bin";
  EXPECT_EQ(channel.downloadedFile(), file);
  EXPECT_EQ(zel::readFile(file), data);
  EXPECT_EQ(opened, std::vector<std::string>{file});
  EXPECT_EQ(lastReceived, data.size());
  EXPECT_EQ(lastTotal, data.size());
  for (const auto& r : server.seen()) EXPECT_EQ(r.header("Authorization"), "Basic dXBkYXRlcjpzZWNyZXQ=") << r.target;
}

TEST_F(UpdateCheck, RefusesADownloadWithoutAValidSignatureAndKeepsNothing) {
  // A file of the same name from before stays as it was.
  zel::forceDirectories(dir.folder() + "downloads");
  zel::writeFileAtomic(dir.folder() + "downloads/Zelvora_Setup.bin", "earlier");
  Publisher stranger;
  std::string tampered = publisher.signRaw(data);
  tampered[10] ^= 1;
  struct Case {
    const char* what;
    std::string signature;
    bool served;
  } cases[] = {
      {"missing", "", false},
      {"other key", stranger.sign(data), true},
      {"tampered raw", tampered, true},
      {"garbage", "not a signature", true},
      {"signature of other data", publisher.sign(data + "x"), true},
  };
  for (const Case& c : cases) {
    zeltest::LocalServer s;
    servePage(s, "/p.htm", page("1.4", "files/Zelvora_Setup.bin"));
    serveFile(s, "/files/Zelvora_Setup.bin", data);
    if (c.served) serveFile(s, "/files/Zelvora_Setup.bin.sig", c.signature);
    s.start();
    events.clear();
    channel.pageUrl = s.base() + "p.htm";
    EXPECT_EQ(channel.check(), Result::Failed) << c.what;
    EXPECT_NE(lastError().find("signature"), std::string::npos) << c.what << ": " << lastError();
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"Zelvora_Setup.bin"}) << c.what;
    EXPECT_EQ(zel::readFile(dir.folder() + "downloads/Zelvora_Setup.bin"), "earlier") << c.what;
  }
  // Without a key of the publisher nothing can be checked, so nothing is kept.
  channel.publicKey = "";
  events.clear();
  EXPECT_EQ(run(page("1.4", "files/Zelvora_Setup.bin"), publisher.sign(data).c_str()), Result::Failed);
  EXPECT_NE(lastError().find("key"), std::string::npos) << lastError();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(channel.downloadedFile().empty());
}

TEST_F(UpdateCheck, AServerFileNameWithAPathStaysInTheDownloadFolder) {
  // Deep enough that "../../" would still land inside the test's folder.
  channel.downloadFolder = dir.folder() + "nested/downloads/";
  const std::string sig = publisher.sign(data);
  ASSERT_EQ(run(page("1.4", "files/Zelvora_Setup.bin", "<meta name=\"mxClientSideName\" content=\"../../evil.sh\">"),
                sig.c_str()),
            Result::Downloaded);
  EXPECT_EQ(folderFiles(), std::vector<std::string>{"evil.sh"});
  EXPECT_EQ(opened, std::vector<std::string>{dir.folder() + "nested/downloads/evil.sh"});
  std::size_t files = 0;  // nothing beside it, anywhere in the test's folder
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(UpdateCheck, ACancelledDownloadKeepsNothing) {
  serveSlowFile(server, "/files/slow.bin", 200);
  serveFile(server, "/files/slow.bin.sig", publisher.sign("x"));
  cancelAfter = 8192;
  ASSERT_EQ(run(page("1.4", "files/slow.bin")), Result::Cancelled);
  EXPECT_EQ(events, (std::vector<std::string>{"offer 1.3.0.171 1.4", "before", "cancelled"}));
  EXPECT_LT(lastReceived, 200u * 4096);
  EXPECT_TRUE(folderFiles().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheck, FollowsAMovedPage) {
  servePage(server, "/new/p.htm", page("1.4", "S.bin"));
  serveFile(server, "/new/S.bin", data);
  serveFile(server, "/new/S.bin.sig", publisher.sign(data));
  ASSERT_EQ(run(page("1.0", "x", "<meta name=\"mxRedirection\" content=\"new/p.htm\">")), Result::Downloaded);
  EXPECT_EQ(zel::readFile(dir.folder() + "downloads/S.bin"), data);

  // A page that points at itself ends with an error.
  zeltest::LocalServer loop;
  servePage(loop, "/p.htm", page("1.4", "S.bin", "<meta name=\"mxRedirection\" content=\"p.htm\">"));
  loop.start();
  events.clear();
  channel.pageUrl = loop.base() + "p.htm";
  EXPECT_EQ(channel.check(), Result::Failed);
}

TEST_F(UpdateCheck, TheLoginGoesOnlyToTheUpdatePagesOwnHost) {
  // Two hosts on 127.0.0.1 (two ports): only the page's own may see the login, whichever way
  // its page leads to the other one.
  channel.userName = "updater";
  channel.password = "secret";
  const std::string sig = publisher.sign(data);
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "the page moved to the other host" : "the download on the other host");
    zeltest::LocalServer own, other;
    auto html = [](std::string text) {
      return [text = std::move(text)](const httplib::Request&, httplib::Response& res) {
        res.set_content(text, "text/html");
      };
    };
    // The pages name the other host, whose port is known once both listen.
    own.get("/page.htm", [&](const httplib::Request& req, httplib::Response& res) {
      html(moved ? page("1.0", "x", "<meta name=\"mxRedirection\" content=\"" + other.base() + "moved.htm\">")
                 : page("1.4", other.base() + "S.bin"))(req, res);
    });
    other.get("/moved.htm", [&](const httplib::Request& req, httplib::Response& res) {
      html(page("1.4", own.base() + "S.bin"))(req, res);
    });
    for (zeltest::LocalServer* s : {&own, &other}) {
      serveFile(*s, "/S.bin", data);
      serveFile(*s, "/S.bin.sig", sig);
      s->start();
    }
    channel.pageUrl = own.base() + "page.htm";
    ASSERT_EQ(channel.check(), Result::Downloaded) << lastError();
    ASSERT_EQ(own.seen().size(), moved ? 3u : 1u);
    for (const auto& r : own.seen()) EXPECT_EQ(r.header("Authorization"), "Basic dXBkYXRlcjpzZWNyZXQ=") << r.target;
    ASSERT_EQ(other.seen().size(), moved ? 1u : 2u);
    for (const auto& r : other.seen()) EXPECT_EQ(r.header("Authorization"), "") << r.target;
  }
}
