/*
 * Tests how the program's folder decides where files are read and where they are written. A
 * program in prefix/bin beside prefix/share/zelvora reads from that share folder and writes below
 * the user data folder; any other folder is used for both. SetUp points XDG_DATA_HOME and
 * XDG_CONFIG_HOME into a temporary root, so userData() is root/home-data/Zelvora/ and no real home
 * folder is touched; TearDown restores only XDG_DATA_HOME. A last test checks that Qt's own button
 * texts follow the program language.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <set>
#include <string>

#include "platform/FileUtil.h"
#include "app/core/startup/AppContext.h"
#include "platform/ProgramFolders.h"
#include "app/core/startup/Startup.h"
#include "tests/common/TestSupport.h"
#include "platform/Translation.h"

namespace fs = std::filesystem;

namespace {

// Every path below a folder, to show that a start wrote nothing there.
std::set<std::string> listing(const fs::path& folder) {
  std::set<std::string> paths;
  // Only paths are collected, so comparing two listings shows added or removed files but not
  // changed contents.
  for (const auto& e : fs::recursive_directory_iterator(folder)) paths.insert(e.path().string());
  return paths;
}

class InstalledFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv returns null when the variable is unset; that is stored as empty, and an empty value
    // makes TearDown unset the variable.
    oldDataHome_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (root_.path() / "home-data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_.path() / "home-config").c_str(), 1);
  }
  void TearDown() override {
    // A variable that was set but empty before the test is unset here, not restored as empty.
    if (oldDataHome_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
  }
  // An installation: <prefix>/bin and <prefix>/share/zelvora with its folders.
  fs::path makeInstallation() {
    const fs::path prefix = root_.path() / "prefix";
    fs::create_directories(prefix / "bin");
    const fs::path share = prefix / "share" / "zelvora";
    fs::create_directories(share / "images" / "flags");
    fs::create_directories(share / "gm");
    fs::create_directories(share / "data");
    return prefix;
  }
  // The trailing slash matches the form the folder functions return.
  std::string userData() const { return (root_.path() / "home-data" / "Zelvora").string() + "/"; }

  zeltest::TempDir root_{"zel-installed-"};
  std::string oldDataHome_;
};

}  // namespace

TEST_F(InstalledFolders, TheLayoutDecidesWhereFilesAreReadAndWritten) {
  const fs::path installed = makeInstallation() / "bin";
  // A bin folder without a share folder beside it counts as an unpacked program.
  const fs::path bareBin = root_.path() / "other" / "bin";  // a "bin" without a share folder
  const fs::path unpacked = root_.path() / "unpacked";
  fs::create_directories(bareBin);
  fs::create_directories(unpacked);
  struct Case {
    fs::path program;
    std::string share;     // installedShareFolder
    std::string readOnly;  // readOnlyFolder
    std::string writable;  // writableFolderRoot
  } cases[] = {
      {installed, (root_.path() / "prefix/share/zelvora/").string(), (root_.path() / "prefix/share/zelvora/").string(),
       userData()},
      {installed.string() + "/", (root_.path() / "prefix/share/zelvora/").string(),
       (root_.path() / "prefix/share/zelvora/").string(), userData()},
      {bareBin, "", bareBin.string() + "/", bareBin.string() + "/"},
      {unpacked, "", unpacked.string() + "/", unpacked.string() + "/"},
      {unpacked / "not yet", "", (unpacked / "not yet/").string(), (unpacked / "not yet/").string()},  // created later
  };
  // A trailing slash on the program path gives the same result, and a folder that does not exist
  // yet is treated like an unpacked one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.string());
    EXPECT_EQ(zel::installedShareFolder(c.program.string()), c.share);
    EXPECT_EQ(zel::readOnlyFolder(c.program.string()), c.readOnly);
    EXPECT_EQ(zel::writableFolderRoot(c.program.string()), c.writable);
  }
}

TEST_F(InstalledFolders, AnInstalledProgramWritesBelowTheUserDataFolderOnly) {
  const fs::path prefix = makeInstallation();
  const fs::path share = prefix / "share" / "zelvora";
  zel::writeFileAtomic((share / "gm" / "map.htm").string(), "<html>page 1</html>");
  zel::writeFileAtomic(
      (share / "data" / "GE_Styles_Initial.ini").string(),
      "[_Variables]\r\n$icons=@ICON_FOLDER@\r\n[Ortsuche_bis_99]\r\nIconStyle_Icon_href=$icons/$number.png\r\n");
  const auto before = listing(prefix);

  auto context = std::make_unique<AppContext>();
  // Starts from the bin folder of the installation, as an installed program would.
  initApplication(*context, (prefix / "bin").string());
  const AppFolders f = context->folders;
  EXPECT_EQ(f.program, (prefix / "bin").string() + "/");
  // Every writable folder lies below the user data folder and has been created by the start.
  for (auto [folder, sub] : {std::pair{&f.data, "data/"}, {&f.kml, "kml/"}, {&f.xml, "xml/"}, {&f.gm, "gm/"}}) {
    EXPECT_EQ(*folder, userData() + sub);
    EXPECT_TRUE(fs::is_directory(*folder)) << *folder;
  }
  EXPECT_EQ(f.flags, share.string() + "/images/flags/");
  EXPECT_EQ(f.images, share.string() + "/images/");
  // The installation's data folder is empty, yet the start puts this file into the user's data
  // folder.
  EXPECT_TRUE(fs::exists(f.data + "T_GEDCOM_Places.txt"));
  // Only paths are compared, so this shows that no file was added to or removed from the
  // installation.
  EXPECT_EQ(listing(prefix), before) << "nothing is written into the installation";
  // The map page stands beside the marker file; the first user styles name the installed icons.
  EXPECT_EQ(zel::readFile(f.gm + "map.htm"), "<html>page 1</html>");
  const std::string styles = zel::readFile(f.data + "GE_Styles_User.ini");
  // @ICON_FOLDER@ in the installed initial styles is replaced with a file URL of
  // share/zelvora/kml-icons when the first user styles are written.
  EXPECT_NE(styles.find("$icons=file://" + share.string() + "/kml-icons\r\n"), std::string::npos) << styles;
  // The old context is destroyed before the second start is made with a new one.
  context.reset();

  // A newer installed page replaces the copy; the user's own styles stay as they are.
  zel::writeFileAtomic((share / "gm" / "map.htm").string(), "<html>page 2</html>");
  zel::writeFileAtomic(f.data + "GE_Styles_User.ini", "[Mine]\r\nIconStyle_scale=2\r\n");
  context = std::make_unique<AppContext>();
  initApplication(*context, (prefix / "bin").string());
  // The copied page is replaced by the newer installed one, while the user styles file written in
  // between stays unchanged.
  EXPECT_EQ(zel::readFile(f.gm + "map.htm"), "<html>page 2</html>");
  EXPECT_EQ(zel::readFile(f.data + "GE_Styles_User.ini"), "[Mine]\r\nIconStyle_scale=2\r\n");
}

TEST(QtCatalogue, StandardButtonsFollowTheLanguage) {
  // Qt's own texts (message box buttons, file dialogs) come from its catalogue "qtbase".
  programTranslation().setLanguage("de");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), "&Nein");
  // English is set again because the translation is shared with the other tests.
  programTranslation().setLanguage("en");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
}
