#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSearch.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class FileSearchTest : public ::testing::Test {
 protected:
  void touch(const std::string& rel) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << "x";
  }
  std::string root() const { return root_.string() + "/"; }
  std::vector<std::string> relNames(const std::vector<zel::FoundFile>& found) const {
    std::vector<std::string> r;
    for (const auto& f : found) r.push_back(f.path().substr(root().size()));
    return r;
  }
  // The files the search finds, in its order; the folders that could not be read are added to
  // `problems` when given.
  static std::vector<zel::FoundFile> findFiles(const std::string& folder, std::string_view mask, bool recursive,
                                               std::vector<std::string>* problems = nullptr) {
    std::vector<zel::FoundFile> found;
    const std::vector<std::string> p =
        zel::searchFiles(folder, mask, recursive, [&](const zel::FoundFile& f) { found.push_back(f); });
    if (problems) problems->insert(problems->end(), p.begin(), p.end());
    return found;
  }
  zeltest::TempDir temp{"zelvora-filesearch-"};
  const fs::path root_ = temp.path();
};

TEST(FileMask, Wildcards) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"3.001", "*.001", true}, {"0.001", "*.001", true},   {"3.0011", "*.001", false}, {"3.001.bak", "*.001", false},
      {"A.TXT", "*.txt", true}, {"a.txt", "*.TXT", true},   {"ab.txt", "?.txt", false}, {"a.txt", "?.txt", true},
      {"abc", "a*b*c", true},   {"aXbYc", "a*b*c", true},   {"acb", "a*b*c", false},    {"", "*", true},
      {"x", "", false},         {"a.b.001", "*.*01", true},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::matchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST_F(FileSearchTest, SortedFilesThenSortedSubfoldersDepthFirst) {
  // Created out of order: the result must not depend on creation or directory order.
  for (const char* f : {"z/2.001", "b.001", "a/sub/9.001", "a/1.001", "10.001", "z.001", "a/readme.txt", "3.001"})
    touch(f);
  fs::create_directories(root_ / "empty.001");  // a folder matching the mask is not a file
  EXPECT_EQ(relNames(findFiles(root(), "*.001", true)),
            (std::vector<std::string>{"10.001", "3.001", "b.001", "z.001", "a/1.001", "a/sub/9.001", "z/2.001"}));
  EXPECT_EQ(relNames(findFiles(root(), "*.001", false)),
            (std::vector<std::string>{"10.001", "3.001", "b.001", "z.001"}));
}

TEST_F(FileSearchTest, FolderWithoutSlashMissingFolderAndLinks) {
  touch("a/1.001");
  touch("outside/2.001");
  fs::create_directory_symlink(root_ / "a", root_ / "a" / "loop");        // searched once only
  fs::create_directory_symlink(root_ / "outside", root_ / "a" / "maps");  // a linked folder is searched
  fs::create_symlink(root_ / "a" / "1.001", root_ / "linked.001");        // a link to a file is a file
  fs::create_symlink(root_ / "gone", root_ / "broken.001");               // a broken link is skipped
  std::vector<std::string> problems;
  auto found = findFiles(root_.string(), "*.001", true, &problems);
  // "outside" was searched already through the link "a/maps".
  EXPECT_EQ(relNames(found), (std::vector<std::string>{"linked.001", "a/1.001", "a/maps/2.001"}));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(found[1].folder, root() + "a/");
  EXPECT_EQ(found[1].name, "1.001");

  EXPECT_TRUE(findFiles(root() + "missing/", "*", true, &problems).empty());
  EXPECT_TRUE(problems.empty());
}

TEST_F(FileSearchTest, HandlerExceptionEndsTheSearch) {
  touch("1.001");
  touch("2.001");
  int calls = 0;
  EXPECT_THROW(zel::searchFiles(root(), "*.001", true,
                                [&](const zel::FoundFile&) {
                                  ++calls;
                                  throw std::runtime_error("stop");
                                }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

}  // namespace
