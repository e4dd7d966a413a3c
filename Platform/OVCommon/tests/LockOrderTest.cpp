// LockOrder: ranked locks taken out of rank order are reported with both names; recursion, equal ranks and unranked
// locks pass.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "OVCommon/Error.h"
#include "OVCommon/LockOrder.h"
#include "OVCommon/Mutex.h"

using orvane::common::AssertionFailure;
using orvane::common::Error;
using orvane::common::LockOrder;
using orvane::common::Mutex;

namespace {

const LockOrder::Rank OUTER{10, "outer lock"};
const LockOrder::Rank INNER{20, "inner lock"};

/// Collects the reports of failed checks and answers them with a fixed result.
class ReportCollector {
 public:
  explicit ReportCollector(bool result) {
    m_previous = Error::setHandler([this, result](Error::CheckType, unsigned, const char*, int, const char* message) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_messages.push_back(message);
      return result;
    });
  }
  ~ReportCollector() { Error::setHandler(m_previous); }
  std::vector<std::string> messages() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }

 private:
  Error::Handler m_previous;
  std::mutex m_mutex;
  std::vector<std::string> m_messages;
};

class RankedLocks : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(ORVANE_CHECKS)
    GTEST_SKIP() << "the lock order is checked in the debug configuration only";
#endif
    outer.setRank(OUTER);
    inner.setRank(INNER);
    sibling.setRank(INNER);
  }

  Mutex outer;
  Mutex inner;
  Mutex sibling;
  Mutex unranked;
};

}  // namespace

TEST_F(RankedLocks, InRankOrderRecursivelyAndAcrossEqualRanksNothingIsReported) {
  ReportCollector reports(false);
  {
    std::lock_guard<Mutex> a(outer);
    std::lock_guard<Mutex> b(inner);
    std::lock_guard<Mutex> c(sibling);  // equal ranks nest
    std::lock_guard<Mutex> d(outer);    // held already: recursion
    std::lock_guard<Mutex> e(unranked);
    EXPECT_EQ(LockOrder::getNumHeldLocks(), 4u);
  }
  EXPECT_EQ(LockOrder::getNumHeldLocks(), 0u);
  EXPECT_TRUE(reports.messages().empty());
}

TEST_F(RankedLocks, AnInversionIsReportedWithBothNames) {
  ReportCollector reports(false);
  {
    std::lock_guard<Mutex> b(inner);
    std::lock_guard<Mutex> a(outer);
  }
  EXPECT_EQ(
      reports.messages(),
      (std::vector<std::string>{"Lock order: \"outer lock\" (rank 10) taken while \"inner lock\" (rank 20) is held."}));
  EXPECT_EQ(LockOrder::getNumHeldLocks(), 0u);
}

TEST_F(RankedLocks, AReportAnsweredTrueThrowsBeforeTheLockIsTaken) {
  ReportCollector reports(true);
  std::lock_guard<Mutex> b(inner);
  EXPECT_THROW(outer.lock(), AssertionFailure);
  std::thread other([&] {
    EXPECT_TRUE(outer.tryLock()) << "the refused lock was never taken";
    outer.unlock();
  });
  other.join();
}

TEST_F(RankedLocks, EachThreadHasItsOwnHeldLocksAndOutOfOrderReleasesAreFound) {
  ReportCollector reports(false);
  outer.lock();
  inner.lock();
  std::thread other([&] {
    // Nothing of the first thread's is held here: the outer lock first is in order.
    std::lock_guard<Mutex> a(sibling);
    EXPECT_EQ(LockOrder::getNumHeldLocks(), 1u);
  });
  other.join();
  outer.unlock();  // released before the lock taken after it
  EXPECT_EQ(LockOrder::getNumHeldLocks(), 1u);
  Mutex alsoOuter;
  alsoOuter.setRank(OUTER);
  {
    std::lock_guard<Mutex> late(alsoOuter);  // inner is still held: out of order
  }
  inner.unlock();
  EXPECT_EQ(reports.messages().size(), 1u);
  EXPECT_EQ(LockOrder::getNumHeldLocks(), 0u);
}
