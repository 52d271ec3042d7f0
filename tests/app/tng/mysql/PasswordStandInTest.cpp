// The login against a MySQL stand-in on 127.0.0.1 (mysql_standin.py): one that greets with
// mysql_native_password, whose answer would let a man in the middle relay the login or guess the
// password, and one that demands full authentication, the method that hands the password itself
// to the server. The stand-in's logs of every packet and byte it received are the evidence of
// what arrived.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/tng/TngDatabase.h"
#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TrustedCertificates.h"
#include "platform/UiService.h"
#include "tests/app/tng/mysql/MySqlFixture.h"

namespace {

constexpr const char* Password = "Fu11-Auth-S3cret";
const QStringList NativeGreeting{QStringLiteral("--native-greeting")};

// The system's authorities replaced by a file of the test's own while it lives.
class ScopedAuthorities {
 public:
  explicit ScopedAuthorities(const std::string& file) {
    const char* before = std::getenv("SSL_CERT_FILE");
    if (before) saved_ = before;
    ::setenv("SSL_CERT_FILE", file.c_str(), 1);
  }
  ~ScopedAuthorities() {
    if (saved_)
      ::setenv("SSL_CERT_FILE", saved_->c_str(), 1);
    else
      ::unsetenv("SSL_CERT_FILE");
  }

 private:
  std::optional<std::string> saved_;
};

// The stand-in, started for one test and stopped with it.
class StandIn {
 public:
  explicit StandIn(const QStringList& options) {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments(QStringList{QStringLiteral(ZELVORA_TEST_DATA "/mysql_standin.py"), state_.path()} + options);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    process_.start();
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (zel::fileExists(folder() + "port"))
        port_ = static_cast<unsigned>(zel::parseInt(zel::readFile(folder() + "port")).value_or(0));
    }
  }
  ~StandIn() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  unsigned port() const { return port_; }
  std::string folder() const { return state_.path().toStdString() + "/"; }
  // Everything the stand-in received from its clients (decrypted).
  std::string received() const {
    const std::string log = folder() + "received.log";
    return zel::fileExists(log) ? zel::readFile(log) : std::string();
  }
  // The kinds of the packets received, in their order ("tls-request", "login", "auth", "command").
  std::vector<std::string> packets() const {
    const std::string log = folder() + "packets.log";
    std::vector<std::string> kinds;
    if (!zel::fileExists(log)) return kinds;
    for (const QString& line : QString::fromStdString(zel::readFile(log)).split('\n', Qt::SkipEmptyParts))
      kinds.push_back(line.toStdString());
    return kinds;
  }
  // Whether any login answer arrived: a handshake response or authentication data.
  bool loginArrived() const {
    for (const std::string& kind : packets())
      if (kind != "tls-request") return true;
    return false;
  }
  std::string certificate() const { return zel::readFile(folder() + "cert.pem"); }

 private:
  QTemporaryDir state_;
  QProcess process_;
  unsigned port_ = 0;
};

class PasswordStandInTest : public ::testing::Test {
 protected:
  AppHolder app_;
  QTemporaryDir trust_;
  zel::ScopedScriptedUi ui_;

  std::string trustFolder() const { return trust_.path().toStdString() + "/"; }
  SqlParameter parameter(const StandIn& server) const {
    SqlParameter p{"127.0.0.1", static_cast<std::int32_t>(server.port()), "zelvora", Password, "tng", {}};
    p.trustFolder = trustFolder();
    return p;
  }
  zel::TrustedSite site(unsigned port) const {
    return zel::TrustedSite{zel::TrustedService::MySql, "127.0.0.1", static_cast<int>(port)};
  }
  int questions() {
    int n = 0;
    for (const auto& m : ui_->messages) n += m.type == zel::MsgType::Confirmation;
    return n;
  }
};

}  // namespace

// A server that greets with mysql_native_password gets no login answer of any kind (no user
// name, no answer to its challenge) unless its certificate is vouched for by the system's
// authorities or is the one the user trusted for the site, or it offers no encryption and the
// user agreed. The stand-in's log shows at most the request for TLS. A site with a trusted
// certificate is held to it: no authority vouches for another. An expired certificate, and a
// site that stopped offering encryption, are refused without a question.
TEST_F(PasswordStandInTest, NoLoginAnswerReachesAServerThatIsNotTrusted) {
  struct Case {
    const char* what;
    QStringList options;
    // The certificate trusted before: none, this stand-in's for another port or for its own
    // (expired), another valid one, or another that has expired.
    enum { None, OtherPort, Same, Other, OtherExpired } trustedBefore;
    bool authoritiesVouch;  // the system's authorities vouch for the server's certificate
    bool asked;
    const char* asking;  // part of the question
    const char* reason;  // part of the failure's words
  } cases[] = {
      {"self-signed", {}, Case::None, false, true, "cannot be verified", "you did not trust"},
      {"trusted for another port only", {}, Case::OtherPort, false, true, "cannot be verified", "you did not trust"},
      {"another certificate trusted before", {}, Case::Other, false, true, "has changed", "you did not trust"},
      {"vouched for by the authorities, another trusted before",
       {QStringLiteral("--certificate"), QStringLiteral("authority")},
       Case::Other,
       true,
       true,
       "has changed",
       "you did not trust"},
      {"no TLS", {QStringLiteral("--no-tls")}, Case::None, false, true, "Only a Yes is kept", "chose not to send"},
      {"no TLS, a certificate trusted before",
       {QStringLiteral("--no-tls")},
       Case::Other,
       false,
       false,
       "",
       "no longer offers encryption"},
      {"expired",
       {QStringLiteral("--certificate"), QStringLiteral("expired")},
       Case::None,
       false,
       false,
       "",
       "expired on "},
      {"expired, trusted before and shown still",
       {QStringLiteral("--certificate"), QStringLiteral("expired")},
       Case::Same,
       false,
       false,
       "",
       "expired on "},
      {"an expired one trusted before, the server shows a new one",
       {},
       Case::OtherExpired,
       false,
       true,
       "has changed",
       "you did not trust"},
  };
  StandIn other(NativeGreeting);
  StandIn otherExpired(NativeGreeting + QStringList{QStringLiteral("--certificate"), QStringLiteral("expired")});
  ASSERT_NE(other.port(), 0u);
  ASSERT_NE(otherExpired.port(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_->messages.clear();
    ui_->answers = {zel::MsgAnswer::No};
    StandIn server(NativeGreeting + c.options);
    ASSERT_NE(server.port(), 0u);
    std::optional<ScopedAuthorities> authorities;
    if (c.authoritiesVouch) authorities.emplace(server.folder() + "authority.pem");
    if (c.trustedBefore == Case::OtherPort)
      zel::trustCertificate(trustFolder(), site(other.port()), server.certificate());
    if (c.trustedBefore == Case::Same) zel::trustCertificate(trustFolder(), site(server.port()), server.certificate());
    if (c.trustedBefore == Case::Other) zel::trustCertificate(trustFolder(), site(server.port()), other.certificate());
    if (c.trustedBefore == Case::OtherExpired)
      zel::trustCertificate(trustFolder(), site(server.port()), otherExpired.certificate());

    TngDatabaseConnection connection = connectTngDatabase(parameter(server));
    EXPECT_FALSE(connection);
    // The stand-in's log: no login answer came, nor the user name or the password.
    EXPECT_FALSE(server.loginArrived()) << server.packets().size();
    EXPECT_EQ(server.received().find("zelvora"), std::string::npos);
    EXPECT_EQ(server.received().find(Password), std::string::npos);
    EXPECT_NE(connection.error.find(c.reason), std::string::npos) << connection.error;
    if (c.options.contains(QStringLiteral("expired"))) {
      EXPECT_NE(connection.error.find("2025"), std::string::npos) << connection.error;
    }
    ASSERT_EQ(questions(), c.asked ? 1 : 0);
    if (c.asked) {
      const QString question = ui_->messages.at(0).text;
      EXPECT_TRUE(question.contains(QString::fromUtf8(c.asking))) << question.toStdString();
      EXPECT_EQ(question.contains(QStringLiteral("SHA-256")), !c.options.contains(QStringLiteral("--no-tls")));
    }
    // A refused certificate is not kept, nor is a No to going unencrypted.
    const std::optional<std::string> kept = zel::trustedCertificateFile(trustFolder(), site(server.port()));
    if (c.trustedBefore == Case::None || c.trustedBefore == Case::OtherPort) {
      EXPECT_FALSE(kept);
    }
    EXPECT_FALSE(zel::unencryptedAllowed(trustFolder(), site(server.port())));
  }
  EXPECT_FALSE(other.loginArrived());
}

// The questions of a server whose certificate cannot be verified and of one without encryption:
// after a No nothing arrives and the next connection asks again; after a Yes the login arrives,
// the answer is kept for this host and port, and the next connection asks no more.
TEST_F(PasswordStandInTest, OnlyAYesLetsTheLoginGoAndIsKept) {
  struct Case {
    const char* what;
    QStringList options;
    const char* asking;
  } cases[] = {
      {"self-signed certificate", {}, "cannot be verified"},
      {"no TLS", {QStringLiteral("--no-tls")}, "offers no encryption"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandIn server(NativeGreeting + c.options);
    ASSERT_NE(server.port(), 0u);
    auto connect = [&](zel::MsgAnswer answer) {
      ui_->messages.clear();
      ui_->answers = {answer};
      return bool(connectTngDatabase(parameter(server)));
    };
    EXPECT_FALSE(connect(zel::MsgAnswer::No));
    EXPECT_FALSE(connect(zel::MsgAnswer::No));
    ASSERT_EQ(questions(), 1) << "asked again after a No";
    EXPECT_TRUE(ui_->messages.at(0).text.contains(QString::fromUtf8(c.asking)))
        << ui_->messages.at(0).text.toStdString();
    EXPECT_FALSE(server.loginArrived());

    EXPECT_TRUE(connect(zel::MsgAnswer::Yes));
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(server.loginArrived());
    EXPECT_NE(server.received().find("zelvora"), std::string::npos);
    if (c.options.isEmpty()) {
      const std::optional<std::string> kept = zel::trustedCertificateFile(trustFolder(), site(server.port()));
      ASSERT_TRUE(kept);
      EXPECT_EQ(zel::readFile(*kept), server.certificate());
    } else {
      EXPECT_TRUE(zel::unencryptedAllowed(trustFolder(), site(server.port())));
    }
    EXPECT_TRUE(connect(zel::MsgAnswer::No));
    EXPECT_EQ(questions(), 0);
  }
}

// A certificate that the system's authorities vouch for and that names the host needs no
// question. (The authorities are the stand-in's own, through OpenSSL's SSL_CERT_FILE.)
TEST_F(PasswordStandInTest, ACertificateTheAuthoritiesVouchForNeedsNoQuestion) {
  StandIn server({QStringLiteral("--certificate"), QStringLiteral("authority")});
  ASSERT_NE(server.port(), 0u);
  TngDatabaseConnection connection = [&] {
    const ScopedAuthorities authorities(server.folder() + "authority.pem");
    return connectTngDatabase(parameter(server));
  }();
  EXPECT_TRUE(connection) << connection.error;
  EXPECT_TRUE(ui_->messages.empty());
  EXPECT_FALSE(zel::trustedCertificateFile(trustFolder(), site(server.port())));
}

// Over a connection without a verified certificate the password itself is never handed over:
// a server the user agreed to use unencrypted, whose greeting names caching_sha2_password, gets
// the answer of mysql_native_password; an account that uses it logs in with the hash alone, and
// one that demands the password itself is refused.
TEST_F(PasswordStandInTest, WithoutAVerifiedCertificateOnlyTheHashIsSent) {
  for (const bool nativeAccount : {true, false}) {
    SCOPED_TRACE(nativeAccount ? "account with mysql_native_password" : "account that demands the password");
    QStringList options{QStringLiteral("--no-tls")};
    if (nativeAccount) options << QStringLiteral("--native-account");
    StandIn server(options);
    ASSERT_NE(server.port(), 0u);
    zel::allowUnencrypted(trustFolder(), site(server.port()));
    TngDatabaseConnection connection = connectTngDatabase(parameter(server));
    EXPECT_EQ(bool(connection), nativeAccount) << connection.error;
    EXPECT_TRUE(ui_->messages.empty());
    EXPECT_NE(server.received().find("zelvora"), std::string::npos);
    EXPECT_EQ(server.received().find(Password), std::string::npos);
  }
}
