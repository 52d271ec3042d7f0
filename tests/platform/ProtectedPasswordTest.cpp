// Protected passwords: encrypted under a per-user key kept in its own 0600 file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/ProtectedPassword.h"
#include "platform/SettingsStore.h"

namespace {

class ProtectedPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    setenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit().constData(), 1);
  }
  QTemporaryDir dir_;
};

TEST_F(ProtectedPassword, RoundTripWithPrivateKeyFile) {
  for (std::string plain :
       {std::string("geheim"), std::string("pässwörd with blanks & \"quotes\""), std::string(1000, 'x')}) {
    std::string stored = zel::protectPassword(plain);
    EXPECT_EQ(stored.find(plain.substr(0, 4)), std::string::npos) << "stored in the clear";
    EXPECT_NE(stored, zel::protectPassword(plain)) << "same nonce twice";
    EXPECT_EQ(zel::unprotectPassword(stored), plain);
  }
  EXPECT_EQ(zel::protectPassword(""), "");
  EXPECT_EQ(zel::unprotectPassword(""), "");

  struct stat st {};
  ASSERT_EQ(::stat(zel::passwordKeyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::filesystem::path(zel::passwordKeyFile()).parent_path().string() + "/",
            zel::SettingsStore::configFolder());
}

TEST_F(ProtectedPassword, WhatCannotBeDecryptedReadsAsEmpty) {
  std::string stored = zel::protectPassword("geheim");
  std::string tampered = stored;
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  for (const std::string& bad :
       {tampered, std::string("geheim"), std::string("zpw1:"), std::string("zpw1:!!!!"), stored.substr(0, 12)})
    EXPECT_EQ(zel::unprotectPassword(bad), "") << bad;

  // Another key (a new user profile, a lost key file): the old texts read as empty, and
  // protecting works again with a fresh key.
  std::filesystem::remove(zel::passwordKeyFile());
  EXPECT_EQ(zel::unprotectPassword(stored), "");
  std::string again = zel::protectPassword("neu");
  EXPECT_EQ(zel::unprotectPassword(stored), "");
  EXPECT_EQ(zel::unprotectPassword(again), "neu");

  // A damaged key file is not silently replaced: the texts made with it are not lost.
  zel::writeFileAtomic(zel::passwordKeyFile(), "short", 0600);
  EXPECT_EQ(zel::unprotectPassword(again), "");
  EXPECT_THROW(zel::protectPassword("x"), std::runtime_error);
}

TEST_F(ProtectedPassword, SettingsValues) {
  {
    zel::SettingsStore s("Ostrilen");
    EXPECT_EQ(zel::readProtectedText(s, "Service", "Password"), std::nullopt);
    zel::writeProtectedText(s, "Service", "Password", "geheim");
  }
  zel::SettingsStore s("Ostrilen");
  EXPECT_NE(s.readText("Service", "Password").value_or(""), "geheim");
  EXPECT_EQ(zel::readProtectedText(s, "Service", "Password"), "geheim");
  EXPECT_EQ(zel::readFile(zel::SettingsStore::fileFor("Ostrilen")).find("geheim"), std::string::npos);
}

}  // namespace
