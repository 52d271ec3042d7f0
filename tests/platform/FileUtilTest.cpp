// The atomic file writer (contents, permissions, clean-up of killed writers' files, syncs).
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileUtil.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Counts the entries of a folder; used for temporary folder contents and for open descriptors.
std::size_t entries(const fs::path& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// A file that cannot be opened or read is named with the system's reason; a second pass
// reads the same bytes again.
TEST(InputFile, ErrorsNameTheFileAndTheReasonAndARewindReadsAgain) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string missing = temp.folder() + "missing.ged";
  try {
    zel::readFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The whole message is compared: the path in quotes, then the system's reason for the failed
    // open.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\": No such file or directory");
  }
  try {  // a folder opens, but cannot be read
    zel::readFile(temp.folder());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read file \"" + temp.folder() + "\": Is a directory");
  }

  const std::string file = temp.folder() + "places.txt";
  zel::writeFileAtomic(file, "Haworth");
  zel::InputFile input(file);
  EXPECT_EQ(input.size(), 7u);
  // Reading 3 bytes at a time takes 3, 3 and 1 for the 7 bytes, then 0 ends the loop; the second
  // pass only sees the text again if rewind went back to the start.
  for (int pass = 0; pass < 2; ++pass) {
    char buffer[16];
    std::string read;
    while (const std::size_t n = input.read(buffer, 3)) read.append(buffer, n);
    EXPECT_EQ(read, "Haworth");
    input.rewind();
  }
}

// Each entry of /proc/self/fd is one open descriptor; the iterator's own descriptor is counted in
// every count alike, so comparisons still hold.
std::size_t openDescriptors() { return entries("/proc/self/fd"); }

// F_GETFD fails with -1 for a number that is not open, so this checks the number without reading
// anything.
bool isOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// An owner closes its descriptor once: a number the system hands out again after the close
// belongs to someone else and stays open.
TEST(FileDescriptor, ClosesItsDescriptorExactlyOnce) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string file = temp.folder() + "places.txt";
  zel::writeFileAtomic(file, "Haworth");
  // Three ways to end ownership; with release the number passes to `taken`, which closes it at the
  // end of its block.
  for (const char* how : {"close", "reset", "destructor"}) {
    SCOPED_TRACE(how);
    int reused = -1;
    {
      zel::FileDescriptor owner(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_TRUE(owner.isOpen());
      const int number = owner.get();
      if (std::string(how) == "close") {
        EXPECT_EQ(owner.close(), 0);
      } else if (std::string(how) == "reset") {
        owner.reset();
      } else {
        zel::FileDescriptor taken(owner.release());
      }
      EXPECT_FALSE(owner.isOpen());
      EXPECT_FALSE(isOpenDescriptor(number));
      // Opening again must get the freed number back, which sets up the check that owner's
      // destructor at the closing brace leaves this new descriptor alone.
      reused = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(reused, number) << "the system hands out the lowest free number";
    }
    EXPECT_TRUE(isOpenDescriptor(reused));
    ::close(reused);
  }
}

// No way through the reader or the writer, also not a failing one, leaves a descriptor open.
TEST(FileDescriptor, NoReadOrWriteLeavesOneOpen) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = temp.folder() + "out.txt";
  const std::string folderTarget = temp.folder() + "folder";
  fs::create_directory(folderTarget);
  zel::writeFileAtomic(folderTarget + "/inside", "x");  // a folder that is not empty: no rename onto it
  // Each entry is one path through the reader or writer; several fail by design, so their errors
  // are caught and only the descriptor count matters.
  const std::pair<const char*, std::function<void()>> paths[] = {
      {"read a missing file", [&] { zel::readFile(temp.folder() + "missing"); }},
      {"read a folder", [&] { zel::readFile(temp.folder()); }},
      {"read a file", [&] { zel::readFile(folderTarget + "/inside"); }},
      {"write a file", [&] { zel::writeFileAtomic(target, "new"); }},
      {"write with a killed writer's file beside it",
       [&] {
         // A file named like a killed writer's temporary file lies beside the target when the next
         // write runs.
         zel::writeFileAtomic(temp.folder() + ".out.txt.tmp12", "left");
         zel::writeFileAtomic(target, "again");
       }},
      {"drop an unfinished write",
       [&] {
         // The writer is destroyed without commit while its temporary file is open.
         zel::AtomicFileWriter w;
         w.open(target);
         w.write("unfinished");
       }},
      {"open twice",
       [&] {
         zel::AtomicFileWriter w;
         w.open(target);
         // A second open on the same writer must not leave the first one's descriptor open.
         w.open(target);
       }},
      {"create in a missing folder", [&] { zel::writeFileAtomic(temp.folder() + "no/such", "x"); }},
      {"rename onto a folder", [&] { zel::writeFileAtomic(folderTarget, "x"); }},
  };
  for (const auto& [name, path] : paths) {
    SCOPED_TRACE(name);
    // The count is taken before and after each path, so descriptors held elsewhere cancel out.
    const std::size_t before = openDescriptors();
    try {
      path();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(openDescriptors(), before);
  }
  // "again" is the last committed write to this target; the uncommitted and failing paths after it
  // leave it in place.
  EXPECT_EQ(zel::readFile(target), "again");
}

TEST(AtomicFileWriter, TargetChangesOnlyOnCommitAndStreamedPiecesArriveInOrder) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "out.txt").string();
  zel::writeFileAtomic(target, "before");
  std::string previous = "before";
  // Each pass reads back the exact bytes, so both line-end styles pass through unchanged, and the
  // second pass starts from the first pass's contents.
  for (bool crlf : {true, false}) {
    zel::AtomicFileWriter w;
    w.open(target);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {  // many small pieces, then one larger than the buffer
      const std::string line = "line " + std::to_string(i) + (crlf ? "\r\n" : "\n");
      w.write(line);
      expected += line;
    }
    w.write(std::string(200000, 'x'));
    expected += std::string(200000, 'x');
    // Before commit the target still holds the earlier contents, although over 200000 bytes were
    // written.
    EXPECT_EQ(zel::readFile(target), previous);
    w.commit();
    previous = expected;
    EXPECT_EQ(zel::readFile(target), expected);
    // After commit the folder holds only the target, so the temporary file was renamed or removed.
    EXPECT_EQ(entries(temp.path()), 1u) << "no temporary file is left";
  }
}

TEST(AtomicFileWriter, UncommittedOrFailedWritesLeaveTheTargetAndNoTemporaryFile) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "keep.kml").string();
  zel::writeFileAtomic(target, "old");
  {
    // The name given here shows up in error messages, as the "Cannot create KML file" check below
    // shows.
    zel::AtomicFileWriter w("KML file");
    w.open(target);
    w.write("new");
  }
  EXPECT_EQ(zel::readFile(target), "old");
  EXPECT_EQ(entries(temp.path()), 1u);

  const std::string missing = (temp.path() / "no" / "such.kml").string();
  zel::AtomicFileWriter w("KML file");
  try {
    w.open(missing);
    FAIL() << "opening in a missing folder succeeded";
  } catch (const std::runtime_error& e) {
    // rfind at position 0 checks a prefix only; the reason after ": " comes from the system and is
    // left open.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create KML file \"" + missing + "\": ", 0), 0u) << e.what();
  }
  EXPECT_FALSE(w.isOpen());
  // After a failed open the writer is not open, and commit throws instead of renaming anything.
  EXPECT_THROW(w.commit(), std::runtime_error);
}

unsigned modeOf(const std::string& file) {
  struct stat st {};
  // 07777 keeps the permission and special bits and drops the file type; 0 when stat fails.
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

std::set<std::string> names(const fs::path& dir) {
  std::set<std::string> n;
  for (const auto& e : fs::directory_iterator(dir)) n.insert(e.path().filename().string());
  return n;
}

// Sets the process umask and restores the old one on leaving scope, also when an ASSERT ends the
// test early.
struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

TEST(AtomicFileWriter, ReplacedFilesKeepTheirModeNewOnesFollowTheUmask) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "places.csv").string();
  enum Write { Plain, Streamed, Exact0600 };
  struct Case {
    const char* name;
    mode_t umask;
    unsigned before;  // 0: no earlier file
    Write write;
    unsigned expected;
  } cases[] = {
      {"new file, umask 022", 022, 0, Plain, 0644},
      {"new file, umask 077", 077, 0, Streamed, 0600},
      {"new file, umask 002", 002, 0, Streamed, 0664},
      {"a 0600 file stays 0600", 022, 0600, Plain, 0600},
      {"a 0600 file stays 0600 when streamed", 022, 0600, Streamed, 0600},
      {"a 0664 file stays 0664 under umask 077", 077, 0664, Plain, 0664},
      {"an exact mode wins over the earlier one", 022, 0644, Exact0600, 0600},
  };
  // New files get 0666 less the umask: 022 gives 0644, 077 gives 0600, 002 gives 0664; an earlier
  // file keeps its own mode, and an explicit mode wins over both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is removed first, so the "new file" cases really create it.
    fs::remove(target);
    if (c.before) {
      zel::writeFileAtomic(target, "old");
      // chmod after the write sets the starting mode exactly, whatever umask was in force.
      ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
    }
    Umask mask(c.umask);
    if (c.write == Exact0600) {
      zel::writeFileAtomic(target, "new", 0600);
    } else if (c.write == Plain) {
      zel::writeFileAtomic(target, "new");
    } else {
      zel::AtomicFileWriter w;
      w.open(target);
      w.write("new");
      w.commit();
    }
    EXPECT_EQ(zel::readFile(target), "new");
    EXPECT_EQ(modeOf(target), c.expected);
  }
}

TEST(AtomicFileWriter, FoldersForPrivateFilesAreMadeForTheOwnerOnly) {
  zeltest::TempDir temp("zel-fileutil-");
  Umask mask(022);
  const fs::path existing = temp.path() / "existing";
  fs::create_directory(existing);
  ::chmod(existing.c_str(), 0755);
  // New folders get the given 0700, while the default in the call below, under umask 022, gives
  // 0755.
  ASSERT_TRUE(zel::forceDirectories((existing / "a" / "b").string() + "/", 0700));
  EXPECT_EQ(modeOf((existing / "a").string()), 0700u);
  EXPECT_EQ(modeOf((existing / "a" / "b").string()), 0700u);
  EXPECT_EQ(modeOf(existing.string()), 0755u) << "an existing folder is left as it is";
  ASSERT_TRUE(zel::forceDirectories((temp.path() / "c").string()));
  EXPECT_EQ(modeOf((temp.path() / "c").string()), 0755u);
}

TEST(AtomicFileWriter, TheNextWriteRemovesOnlyTheKilledWritersTemporaryFiles) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "out.ged").string();
  // A conversion killed while it writes: its temporary file stays behind.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child writes 131072 bytes and kills itself, so no destructor or clean-up runs and its
  // temporary file stays behind.
  if (child == 0) {
    zel::AtomicFileWriter w;
    w.open(target);
    w.write(std::string(1 << 17, 'x'));
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // WIFSIGNALED confirms the child ended by the signal and not by exiting.
  ASSERT_TRUE(WIFSIGNALED(status));
  std::set<std::string> left = names(temp.path());
  ASSERT_EQ(left.size(), 1u);
  const std::string killed = *left.begin();
  // The killed writer's file name starts with a dot, the target's name and ".tmp".
  ASSERT_EQ(killed.rfind(".out.ged.tmp", 0), 0u) << killed;

  // Names that only look alike, and files of other destinations, are never removed.
  const std::set<std::string> others = {".out.ged.tmp",  ".out.ged.tmpx1", ".out.ged.tmp1234567", ".out.ged.tmp12.bak",
                                        "out.ged.tmp12", ".Out.ged.tmp12", ".other.ged.tmp12",    ".out.ged"};
  for (const std::string& n : others) zel::writeFileAtomic((temp.path() / n).string(), "keep");
  // A folder with a matching name must be left as well.
  fs::create_directory(temp.path() / ".out.ged.tmp77");
  // A writer of this process that is still writing keeps its file.
  zel::AtomicFileWriter live;
  live.open(target);
  live.write("live");
  // The snapshot includes the live writer's temporary file, which must survive the next write.
  const std::set<std::string> before = names(temp.path());

  zel::writeFileAtomic(target, "next");
  std::set<std::string> expected = before;
  expected.erase(killed);
  expected.insert("out.ged");
  // Only the killed writer's file is gone and out.ged now exists; the live file is kept, so its
  // commit can still replace "next" with "live".
  EXPECT_EQ(names(temp.path()), expected);
  live.commit();
  EXPECT_EQ(zel::readFile(target), "live");
  for (const std::string& n : others) EXPECT_EQ(zel::readFile((temp.path() / n).string()), "keep") << n;
}

// Every sync of the program's files goes through here, so the test sees what is synced and
// when: the file before its rename, the folder after it.
std::function<void(int)> syncSeen;

}  // namespace

// Visible to the platform library, which calls it.
extern "C" __attribute__((visibility("default"))) int fsync(int fd) {
  // The hook sees each descriptor, then the real fsync runs through syscall, so this function does
  // not call itself.
  if (syncSeen) syncSeen(fd);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

TEST(AtomicFileWriter, SyncsTheFileBeforeItsRenameAndTheFolderAfter) {
  zeltest::TempDir temp("zel-fileutil-");
  const std::string target = (temp.path() / "out.ged").string();
  zel::writeFileAtomic(target, "old");
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "whole");
    std::vector<std::string> seen;  // "file:<target content then>" or "folder:<target content then>"
    // The hook reads the target at every sync: at the file's sync it still holds the old text, at
    // the folder's sync it holds the new one.
    syncSeen = [&](int fd) {
      struct stat st {};
      ::fstat(fd, &st);
      seen.push_back(std::string(S_ISDIR(st.st_mode) ? "folder:" : "file:") + zel::readFile(target));
    };
    if (streamed) {
      zel::AtomicFileWriter w;
      w.open(target);
      w.write("new2");
      w.commit();
    } else {
      zel::writeFileAtomic(target, "new1");
    }
    // The hook is cleared before `seen` goes out of scope, so later syncs never touch it.
    syncSeen = nullptr;
    const std::string now = streamed ? "new2" : "new1";
    const std::string before = streamed ? "new1" : "old";
    // Each way of writing syncs exactly twice; in the whole pass that is "file:old" then
    // "folder:new1".
    EXPECT_EQ(seen, (std::vector<std::string>{"file:" + before, "folder:" + now}));
  }
}

}  // namespace
