// SingleInstanceMutex: one holder per name across processes, freed by closing or by the holder's end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "Win32/SingleInstanceMutex.h"

using orvane::win32::SingleInstanceMutex;

namespace {

// Each test gets its own runtime folder, so names never meet those of other tests or programs.
class SingleInstanceMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal pointer.
    char pattern[] = "/tmp/orvane-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_directory = pattern;
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Kept apart from the value, because a variable that was unset must be unset again and not
    // become empty.
    m_hadPrevious = previous != nullptr;
    if (previous) m_previous = previous;
    setenv("XDG_RUNTIME_DIR", m_directory.c_str(), 1);
  }
  void TearDown() override {
    if (m_hadPrevious) {
      setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    // Takes along the lock files, and whatever else a test put in the folder.
    std::filesystem::remove_all(m_directory);
  }

  // Runs check in a child process; returns its exit status (0 when check returned true).
  static int inChild(const std::function<bool()>& check) {
    // The child is a copy of the whole test program; _exit ends it without running the destructors
    // or exit handlers it inherited.
    const pid_t pid = fork();
    if (pid == 0) _exit(check() ? 0 : 1);
    int status = -1;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives -1, so it can never pass for a check that returned true.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Holds the name only for the length of the call: the destructor frees it on return, so a
  // successful try does not disturb the next one.
  static bool takesName(const char* name) {
    SingleInstanceMutex mutex(name);
    return mutex.isOwner() && !mutex.alreadyExists();
  }
  static bool findsNameTaken(const char* name) {
    SingleInstanceMutex mutex(name);
    return !mutex.isOwner() && mutex.alreadyExists();
  }

  std::string m_directory;
  std::string m_previous;
  bool m_hadPrevious = false;
};

constexpr const char* kName = "Global//orvaneShowcase";

}  // namespace

TEST_F(SingleInstanceMutexTest, LockFileIsASafeNameInTheRuntimeFolder) {
  EXPECT_EQ(SingleInstanceMutex::getLockFilePath(kName), m_directory + "/Global__orvaneShowcase.lock");
  // Each slash is replaced and the dots stay, so ".." is only part of a file name here and leads
  // to no other folder.
  EXPECT_EQ(SingleInstanceMutex::getLockFilePath("a/../b c"), m_directory + "/a_.._b_c.lock");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SingleInstanceMutex::getLockFilePath(kName), "/tmp/Global__orvaneShowcase.lock");
}

TEST_F(SingleInstanceMutexTest, AnotherProcessFindsTheNameTakenUntilItIsClosed) {
  SingleInstanceMutex first(kName);
  ASSERT_TRUE(first.isOwner());
  EXPECT_FALSE(first.alreadyExists());
  EXPECT_TRUE(std::filesystem::exists(SingleInstanceMutex::getLockFilePath(kName)));

  // The child opens the lock file anew and meets the parent's lock. It ends through _exit, so it
  // never runs the destructor of its copy of first.
  EXPECT_EQ(inChild([] { return findsNameTaken(kName); }), 0);
  first.close();
  EXPECT_FALSE(first.isOwner());
  EXPECT_EQ(inChild([] { return takesName(kName); }), 0);
  // The child's end freed it again.
  EXPECT_TRUE(takesName(kName));
}

TEST_F(SingleInstanceMutexTest, AHolderThatDiesWithoutClosingFreesTheName) {
  // ready tells the parent that the child has tried to take the name; done tells the child that it
  // may end.
  int ready[2];
  int done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    // Taken after the fork on purpose: a lock taken before it would be shared with the parent and
    // would outlive the child.
    SingleInstanceMutex held(kName);
    const char owner = held.isOwner() ? 'y' : 'n';
    (void)!write(ready[1], &owner, 1);
    char go;
    (void)!read(done[0], &go, 1);
    _exit(0);  // no destructor: the system must free it
  }
  char owner = 0;
  // Waits for the child's report; without it the check below could run before the name is taken.
  ASSERT_EQ(read(ready[0], &owner, 1), 1);
  EXPECT_EQ(owner, 'y');
  EXPECT_TRUE(findsNameTaken(kName));
  (void)!write(done[1], "x", 1);
  // The lock goes only when the child has ended, so the wait must come before the name is tried
  // again.
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(takesName(kName));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

// An flock belongs to the opened file and not to the process, so a second opening conflicts even
// within one process.
TEST_F(SingleInstanceMutexTest, SecondHolderInTheSameProcessFindsItTaken) {
  auto first = std::make_unique<SingleInstanceMutex>(kName);
  ASSERT_TRUE(first->isOwner());
  EXPECT_TRUE(findsNameTaken(kName));
  EXPECT_TRUE(takesName("Global//otherProgram"));
  first.reset();
  EXPECT_TRUE(takesName(kName));
}

TEST_F(SingleInstanceMutexTest, AMissingOrNonFolderRuntimeDirectoryFallsBackToTmp) {
  const std::string file = m_directory + "/file";
  std::ofstream(file) << "not a folder";
  // /tmp is shared with other programs and runs, so the process id makes the name unique.
  const std::string name = "orvane-fallback-" + std::to_string(::getpid());
  for (const std::string& runtime : {m_directory + "/missing", file}) {
    SCOPED_TRACE(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(SingleInstanceMutex::getLockFilePath(name), "/tmp/" + name + ".lock");
    SingleInstanceMutex mutex(name);
    EXPECT_TRUE(mutex.isOwner());
    EXPECT_FALSE(mutex.hasFailed()) << mutex.getFailure();
    EXPECT_EQ(inChild([&] { return findsNameTaken(name.c_str()); }), 0) << "a second instance is stopped";
    mutex.close();
  }
  // This lock file lies outside the test's own folder, where TearDown does not reach.
  std::remove(("/tmp/" + name + ".lock").c_str());
}

TEST_F(SingleInstanceMutexTest, ALockFileThatCannotBeMadeIsReportedAsAFailure) {
  // A folder where the lock file should be: it can be neither opened nor locked.
  std::filesystem::create_directories(SingleInstanceMutex::getLockFilePath(kName));
  // The third outcome: neither owner nor already existing, with the lock file's path in the
  // failure text.
  SingleInstanceMutex mutex(kName);
  EXPECT_FALSE(mutex.isOwner());
  EXPECT_FALSE(mutex.alreadyExists());
  EXPECT_TRUE(mutex.hasFailed());
  EXPECT_NE(mutex.getFailure().find(SingleInstanceMutex::getLockFilePath(kName)), std::string::npos)
      << mutex.getFailure();
  // The failure belongs to one name; another name in the same folder can still be taken.
  SingleInstanceMutex free("Global//otherProgram");
  EXPECT_TRUE(free.isOwner());
  EXPECT_FALSE(free.hasFailed());
}
