// OpenFileDialog: the environment-driven default, the process's current dialog, and the test double.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "Win32/EnvironmentOpenFileDialog.h"
#include "Win32/OpenFileDialog.h"
#include "Win32/testing/FakeOpenFileDialog.h"

using orvane::testing::FakeOpenFileDialog;
using namespace orvane::win32;

namespace {

// The one request shape used by all tests here; only the flags vary. The fake's test reads these
// filters back from its record.
OpenFileDialog::Request colladaRequest(unsigned flags) {
  OpenFileDialog::Request request;
  request.filters = {{"All", "*.*"}, {"COLLADA", "*.DAE"}};
  request.selectedFilter = 1;
  request.flags = flags;
  return request;
}

class EnvironmentOpenFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs that go on at the same time from sharing a file.
    m_file = ::testing::TempDir() + "orvane-dialog-" + std::to_string(::getpid()) + ".dae";
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test looks for it.
    std::ofstream(m_file) << "<COLLADA/>";
  }
  void TearDown() override {
    // The environment belongs to the whole process; a value left behind would reach later tests.
    unsetenv(EnvironmentOpenFileDialog::VARIABLE);
    std::remove(m_file.c_str());
  }
  // Shows the dialog with the variable set to value (null: unset); returns whether a file was chosen.
  bool showWith(const char* value, unsigned flags, std::string& path) {
    // Null and "" are different cases: one removes the variable, the other sets it to an empty
    // value.
    if (value) {
      setenv(EnvironmentOpenFileDialog::VARIABLE, value, 1);
    } else {
      unsetenv(EnvironmentOpenFileDialog::VARIABLE);
    }
    return m_dialog.show(colladaRequest(flags), path);
  }

  EnvironmentOpenFileDialog m_dialog;
  std::string m_file;
};

// Asks for both an existing folder and an existing file, so a choice under these flags needs the
// file from SetUp.
constexpr unsigned kShowcaseFlags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;

}  // namespace

TEST_F(EnvironmentOpenFileDialogTest, ChoosesTheFileOfTheVariable) {
  std::string path = "unchanged";
  ASSERT_TRUE(showWith(m_file.c_str(), kShowcaseFlags, path));
  EXPECT_EQ(path, m_file);
}

TEST_F(EnvironmentOpenFileDialogTest, UnsetEmptyOrRefusedPathIsCancelledAndKeepsThePath) {
  const std::string missingFile = ::testing::TempDir() + "no-such-model.dae";
  const std::string missingFolder = ::testing::TempDir() + "no-such-folder/model.dae";
  const std::string folder = ::testing::TempDir();
  struct Case {
    const char* value;
    unsigned flags;
  };
  // The first two cases carry no flags, so the value alone cancels them; the others are refused
  // because of the flag they carry.
  const Case cases[] = {
      {nullptr, 0},
      {"", 0},
      {missingFile.c_str(), OFN_FILEMUSTEXIST},
      {missingFolder.c_str(), OFN_PATHMUSTEXIST},
      {folder.c_str(), OFN_FILEMUSTEXIST},  // a folder is not a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    std::string path = "unchanged";
    EXPECT_FALSE(showWith(c.value, c.flags, path));
    EXPECT_EQ(path, "unchanged");
  }
}

// The counterpart of the refused cases: a name in a missing folder is accepted once neither
// existence flag is given.
TEST_F(EnvironmentOpenFileDialogTest, WithoutExistenceFlagsAnyNameIsChosen) {
  const std::string missingFile = ::testing::TempDir() + "no-such-folder/new.dae";
  std::string path;
  ASSERT_TRUE(showWith(missingFile.c_str(), OFN_NOCHANGEDIR, path));
  EXPECT_EQ(path, missingFile);
}

TEST(OpenFileDialogCurrent, DefaultsToTheEnvironmentDialogAndCanBeReplaced) {
  OpenFileDialog* defaultDialog = OpenFileDialog::getCurrent();
  ASSERT_NE(dynamic_cast<EnvironmentOpenFileDialog*>(defaultDialog), nullptr);

  FakeOpenFileDialog fake;
  // setCurrent returns the dialog set before, and null while the default is in use.
  EXPECT_EQ(OpenFileDialog::setCurrent(&fake), nullptr);
  EXPECT_EQ(OpenFileDialog::getCurrent(), &fake);
  // Null brings the default back. It has to happen before fake goes out of scope, or the current
  // dialog would be a dangling pointer.
  EXPECT_EQ(OpenFileDialog::setCurrent(nullptr), &fake);
  EXPECT_EQ(OpenFileDialog::getCurrent(), defaultDialog);
}

TEST(FakeOpenFileDialog, AnswersAsSetAndRecordsRequestsFromAnyThread) {
  FakeOpenFileDialog fake;
  std::string path = "unchanged";
  EXPECT_FALSE(fake.show(colladaRequest(0), path));
  EXPECT_EQ(path, "unchanged");

  fake.choose("/media/model.dae");
  bool chosen = false;
  std::thread pool([&] { chosen = fake.show(colladaRequest(kShowcaseFlags), path); });
  // chosen and path are written by the thread without a lock of their own, so they may be read
  // only after the join.
  pool.join();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(path, "/media/model.dae");

  fake.cancel();
  EXPECT_FALSE(fake.show(colladaRequest(0), path));

  const auto requests = fake.getRequests();
  // Cancelled shows are recorded too; index 1 is the one made on the other thread.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].flags, kShowcaseFlags);
  EXPECT_EQ(requests[1].selectedFilter, 1);
  ASSERT_EQ(requests[1].filters.size(), 2u);
  EXPECT_EQ(requests[1].filters[1].pattern, "*.DAE");
}
