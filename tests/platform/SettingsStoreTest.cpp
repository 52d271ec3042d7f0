/*
 * Tests a per-deliverable settings store. Typed values that are written and committed are read
 * back by a new store, which matches section and value names ignoring case. The test also checks
 * the file and folder modes, and shows that two stores of one deliverable keep each other's
 * values. The fixture steers XDG_CONFIG_HOME to a fresh temporary folder named after the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/SettingsStore.h"

using zel::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test processes apart, and remove_all clears anything a
    // crashed run with the same id left behind.
    dir_ = std::filesystem::temp_directory_path() / ("zel-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    // Overwrite 1 lets this value win over one inherited from the environment, and it is set
    // before each test builds its first store.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(SettingsStoreTest, TypedValuesPersistWithNamesComparedIgnoringCase) {
  {
    SettingsStore s("Zelvora");
    EXPECT_FALSE(s.valueExists("F_Main/ElPC_Places", "Value"));
    s.writeNumber("F_Main/ElPC_Places", "Value", 2);
    s.writeText("F_Main\\Edit", "Text", "Köln = \"x\"\nnext");
    // Ending the inner scope discards the first store, so the second can only see what commit
    // wrote.
    s.commit();
  }
  SettingsStore s("Zelvora");
  EXPECT_EQ(s.readNumber("f_main/elpc_places", "VALUE"), 2);
  EXPECT_EQ(s.readText("F_MAIN/edit", "text"), "Köln = \"x\"\nnext");
  // A number is not a text and the other way round.
  EXPECT_FALSE(s.readText("F_Main/ElPC_Places", "Value").has_value());
  EXPECT_FALSE(s.readNumber("F_Main/Edit", "Text").has_value());
  struct stat st {};
  ASSERT_EQ(::stat(SettingsStore::fileFor("Zelvora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The folder it made holds passwords' key too: its owner's only.
  ASSERT_EQ(::stat(SettingsStore::configFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsStoreTest, TwoStoresOfOneDeliverableKeepEachOthersValues) {
  SettingsStore a("Tarnavel");
  SettingsStore b("Tarnavel");
  a.writeText("k", "a", "1");
  b.writeText("k", "b", "2");
  // Both stores write before either commits, and reader c sees both keys, so b's commit did not
  // drop a's value.
  a.commit();
  b.commit();
  SettingsStore c("Tarnavel");
  EXPECT_EQ(c.readText("k", "a"), "1");
  EXPECT_EQ(c.readText("k", "b"), "2");
  // Passing "K" removes key "k", which shows that key names also compare ignoring case.
  c.deleteKey("K");
  c.commit();
  EXPECT_FALSE(SettingsStore("Tarnavel").keyExists("k"));
}
