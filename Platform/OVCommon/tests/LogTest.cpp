// Log: verbatim entries, verbosity filter, current-log switching, concurrent writers.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "OVCommon/Log.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::common::Log;
using orvane::testing::LogCapture;

// The capture is opened at warning level, so the error and warning entries pass and the
// information entry is dropped.
TEST(Log, WritesEntriesVerbatimAndFiltersByVerbosity) {
  LogCapture capture(Log::ENTRY_TYPE_WARNING);
  ASSERT_NE(Log::get(), nullptr);
  Log::get()->log(Log::ENTRY_TYPE_ERROR, "Unknown Renderer: %u\n", 7u);
  Log::get()->log(Log::ENTRY_TYPE_WARNING, "w %s\n", "x");
  Log::get()->log(Log::ENTRY_TYPE_INFORMATION, "not recorded\n");
  // logText copies its text without formatting, so the %s comes out as written instead of asking
  // for an argument.
  Log::get()->logText(Log::ENTRY_TYPE_ERROR, "100%s literal\n");
  EXPECT_EQ(capture.text(), "Unknown Renderer: 7\nw x\n100%s literal\n");
}

TEST(Log, CloseLeavesNoCurrentLogAndWriteIsThenSilent) {
  {
    LogCapture capture;
    // The pointer has to be fetched before close, because get() returns null afterwards.
    Log* log = Log::get();
    Log::close();
    EXPECT_EQ(Log::get(), nullptr);
    Log::write(Log::ENTRY_TYPE_ERROR, "nobody hears this\n");
    log->log(Log::ENTRY_TYPE_ERROR, "closed file\n");  // a stale pointer stays safe
    EXPECT_EQ(capture.text(), "");
  }
  EXPECT_EQ(Log::get(), nullptr);
}

TEST(Log, SetCurrentRestoresAnEarlierLog) {
  LogCapture outer;
  Log* first = Log::get();
  {
    LogCapture inner;
    Log::write(Log::ENTRY_TYPE_ERROR, "inner\n");
    // setCurrent hands back the log it replaces, here the inner one, which lets a caller put it
    // back later.
    EXPECT_EQ(Log::setCurrent(first), inner.log());
    Log::write(Log::ENTRY_TYPE_ERROR, "outer again\n");
    EXPECT_EQ(inner.text(), "inner\n");
  }
  // The line written before the switch is missing here, so an entry goes to the current log alone.
  EXPECT_EQ(outer.text(), "outer again\n");
}

TEST(Log, CreateFailsWithoutLeavingACurrentLog) {
  // This relies on the folder not existing, so that opening the file fails.
  EXPECT_EQ(Log::create("/nonexistent-folder/x.log", Log::ENTRY_TYPE_ERROR), nullptr);
  EXPECT_EQ(Log::get(), nullptr);
}

TEST(Log, ConcurrentWritersKeepWholeEntries) {
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) Log::write(Log::ENTRY_TYPE_INFORMATION, "thread %d entry %d\n", t, i);
    });
  for (auto& thread : threads) thread.join();
  std::string text = capture.text();
  // 8 threads with 200 entries each must give 1600 line ends; a lost entry would lower the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8 * 200);
  EXPECT_NE(text.find("thread 7 entry 199\n"), std::string::npos);
}
