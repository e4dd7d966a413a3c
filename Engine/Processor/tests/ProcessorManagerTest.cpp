// ProcessorManager driven by hand (running, no processor thread): conditions firing, execution order, chains, time
// debt, re-arming, leaving and re-entering the world, failures and explicit mode.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Audio/AudioManager.h"
#include "Engine/Processor/NewFrameCondition.h"
#include "Engine/Processor/PostEventCondition.h"
#include "Engine/Processor/ProcessorArmingCollection.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorManager.h"
#include "Engine/Processor/TimerCondition.h"
#include "Engine/Processor/tests/ProcessorTesting.h"
#include "Engine/Render/Renderer.h"
#include "Engine/World/WorldManager.h"
#include "Engine/World/WorldObject.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::NewFrameCondition;
using orvane::engine::PostEventCondition;
using orvane::engine::ProcessorArmingCollection;
using orvane::engine::ProcessorComponent;
using orvane::engine::ProcessorManager;
using orvane::engine::TimerCondition;
using orvane::testing::enterWorld;
using orvane::testing::leaveWorld;
using orvane::testing::LogCapture;
using orvane::testing::ProcessorManagerTestAccess;
using orvane::testing::RecordingProcessorCallbacks;
using orvane::testing::Ref;
using orvane::testing::RunLog;
using Names = std::vector<std::string>;

namespace {

/// A running manager without its thread: the test plays the render thread, the posting threads
/// and the processor thread.
class ManualProcessors : public ::testing::Test {
 protected:
  // The fixture never calls initialize, so no processor thread exists and nothing runs between the
  // calls of a test. Each test decides exactly when frames, events and iterations happen.
  ManualProcessors() { m_manager.setRunning(true); }
  ~ManualProcessors() override {
    // Runs while m_manager still exists, because members are destroyed after this body. A
    // processor still in the world must be unregistered before its reference goes; one that a test
    // already took out is only released.
    for (ProcessorComponent* processor : m_processors) {
      if (processor->isLive()) leaveWorld(m_manager, processor);
      processor->removeReference();
    }
  }

  /// A processor with recording callbacks; owned by the fixture.
  ProcessorComponent* makeProcessor(const std::string& name, std::function<void()> action = nullptr) {
    // The last argument of createProcessorComponent is false, so the processor gets no every-frame
    // condition and stays idle until a test gives it one. The callbacks go on living through the
    // processor's own reference once this Ref ends.
    Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&m_log, std::move(action)));
    ProcessorComponent* processor = m_manager.createProcessorComponent(name.c_str(), callbacks.get(), false);
    m_processors.push_back(processor);
    return processor;
  }
  template <class Condition>
  Condition* giveCondition(ProcessorComponent* processor) {
    // The local Ref gives up its reference on return, so the raw pointer handed back is valid only
    // while the processor keeps this condition.
    Ref<Condition> condition(new Condition(processor));
    processor->setArmingCondition(condition.get());
    return condition.get();
  }
  PostEventCondition* waitForEvent(ProcessorComponent* processor, long event) {
    auto* condition = giveCondition<PostEventCondition>(processor);
    condition->addEvent(event);
    return condition;
  }

  void frame() { ProcessorManagerTestAccess::triggerNewFrame(m_manager); }
  void post(long event) { ProcessorManagerTestAccess::postEvent(m_manager, event); }
  // Both times are in seconds, while callbacks receive microseconds: iterate(0.5, 0.02) reaches
  // execute as 500000 and, on a first run, a debt of 20000.
  void iterate(double time, double frameTime = 0.01) {
    ProcessorManagerTestAccess::processOneIteration(m_manager, time, frameTime);
  }

  /// The manager's clock in seconds, for timers armed from outside the processor thread.
  std::atomic<double> m_now{0.0};
  // The clock lambda reads m_now, which is declared above the manager and so is constructed before
  // it and destroyed after it. The sleep function does nothing.
  ProcessorManager m_manager{false, [this] { return m_now.load(); }, [](unsigned) {}};
  RunLog m_log;
  // Holds one reference per entry, released in the destructor. A test that calls
  // createProcessorComponent directly and keeps a raw pointer has to add it here itself.
  std::vector<ProcessorComponent*> m_processors;
};

}  // namespace

// Conditions.

TEST_F(ManualProcessors, AFrameCountOfThreeFiresOnEveryThirdArmedFrame) {
  ProcessorComponent* processor = makeProcessor("Third");
  giveCondition<NewFrameCondition>(processor)->setFrameCount(3);
  enterWorld(m_manager, processor);
  std::vector<int> ranAfter;
  for (int frameNumber = 1; frameNumber <= 9; ++frameNumber) {
    // Comparing the log size before and after one round shows whether this very frame led to a
    // run. Frames 1 and 2 only count down, frame 3 fires, and re-arming after the run starts the
    // count at three again, which gives 6 and 9.
    size_t before = m_log.size();
    frame();
    iterate(frameNumber * 0.01);
    if (m_log.size() > before) ranAfter.push_back(frameNumber);
  }
  EXPECT_EQ(ranAfter, (std::vector<int>{3, 6, 9}));
}

TEST_F(ManualProcessors, ADisabledProcessorStaysArmedAndItsCountdownResumesWhereItStopped) {
  ProcessorComponent* processor = makeProcessor("Paused");
  giveCondition<NewFrameCondition>(processor)->setFrameCount(3);
  enterWorld(m_manager, processor);
  frame();
  frame();
  // Two of the three frames are already counted here. The five frames that follow neither count
  // nor fire, so a single frame after enabling completes the count.
  processor->setEnabled(false);
  for (int i = 0; i < 5; ++i) frame();
  iterate(0.1);
  EXPECT_EQ(m_log.size(), 0u);
  processor->setEnabled(true);
  frame();
  iterate(0.2);
  EXPECT_EQ(m_log.size(), 1u) << "the third counted frame";
}

TEST_F(ManualProcessors, ATimerFiresOnlyMoreThanItsTriggerTimeAfterItWasArmedAndAgainAfterEachRun) {
  ProcessorComponent* processor = makeProcessor("Timer");
  auto* timer = giveCondition<TimerCondition>(processor);
  timer->setTriggerTime(250);
  EXPECT_EQ(timer->getTriggerTime(), 250u);
  enterWorld(m_manager, processor);  // armed at 0
  struct Step {
    double time;
    bool runs;
  };
  // The elapsed time must exceed 250 ms, not just reach it. At 0.25 s exactly 250000 microseconds
  // have passed, so nothing runs; 0.250002 s is over and runs. Re-armed there, the timer has again
  // measured only 250000 at 0.500002 s and fires one microsecond later. At 0.7 s not even 200 ms
  // have passed since that run.
  for (const Step& step : {Step{0.1, false}, Step{0.25, false}, Step{0.250002, true}, Step{0.4, false},
                           Step{0.500002, false}, Step{0.500003, true}, Step{0.7, false}}) {
    SCOPED_TRACE(step.time);
    size_t before = m_log.size();
    iterate(step.time);
    EXPECT_EQ(m_log.size() > before, step.runs);
  }
}

TEST_F(ManualProcessors, ATimerRegisteredLateMeasuresFromTheClockOfItsRegistration) {
  // 2200 s is 2200000000 microseconds, above the signed 32-bit limit of 2147483647, so the start
  // time itself is stored as the negative value -2094967296.
  for (double registered : {100.0, 2200.0}) {  // the second lies past the 32-bit wrap (about 2147.48 s)
    SCOPED_TRACE(registered);
    m_log.clear();
    ProcessorComponent* processor = makeProcessor("Late");
    giveCondition<TimerCondition>(processor)->setTriggerTime(500);
    // Must be set before the processor enters, because the timer takes its start from the
    // manager's clock at registration. With a start of 0, the iteration at 100.4 s would already
    // be far beyond 500 ms.
    m_now = registered;
    enterWorld(m_manager, processor);
    iterate(registered + 0.4);
    EXPECT_EQ(m_log.size(), 0u) << "not at once";
    iterate(registered + 0.6);
    EXPECT_EQ(m_log.size(), 1u) << "500 ms after registration";
    // Without this, the first round's timer would still be armed in the second round and would
    // fire at 2200.4 s, spoiling the check that nothing runs at once.
    leaveWorld(m_manager, processor);
  }
}

TEST_F(ManualProcessors, ATimerMeasuresAcrossTheWrapOfItsMicroseconds) {
  ProcessorComponent* processor = makeProcessor("Wrap");
  giveCondition<TimerCondition>(processor)->setTriggerTime(1000);
  enterWorld(m_manager, processor);
  // Runs at 2147 s and is re-armed there; 2^31 microseconds (about 2147.48 s) lie in the next second.
  iterate(2147.0);
  // The timer was armed at 0, so 2147 s is long past its 1000 ms and this run only serves to
  // re-arm it shortly before the wrap.
  ASSERT_EQ(m_log.size(), 1u);
  // 2147.5 s becomes -2147467296 as a signed 32-bit count, yet the 32-bit difference to the start
  // of 2147000000 is still 500000 microseconds. Comparing the raw values instead of their
  // difference would go wrong here.
  for (double time : {2147.5, 2147.9}) {
    iterate(time);
    EXPECT_EQ(m_log.size(), 1u) << time;
  }
  iterate(2148.1);
  EXPECT_EQ(m_log.size(), 2u) << "more than 1000 ms after 2147 s, across the wrap";
}

TEST(TimerCondition, ATriggerTimeTooLongForTheMicrosecondsIsClampedAndLogged) {
  LogCapture log;
  Ref<TimerCondition> timer(new TimerCondition(nullptr));
  // 5000000 ms would be 5000000000 microseconds, while a signed 32-bit count ends at 2147483647,
  // roughly 2147 s. The setter keeps the maximum instead of an overflowed value.
  timer->setTriggerTime(5000000);
  EXPECT_EQ(timer->getTriggerTime(), TimerCondition::MAX_TRIGGER_TIME);
  EXPECT_TRUE(log.contains("TimerCondition::setTriggerTime: 5000000 ms is longer than a timer can measure"));
  struct Case {
    double microseconds;
    int32_t clock;
  };
  // The fraction is cut off, then the value wraps modulo 2^32 and is read as signed: 1.9 gives 1,
  // 2^31 gives INT32_MIN, and 2^32 + 5 gives 5.
  for (const Case& c : {Case{0.0, 0}, Case{1.9, 1}, Case{2147483647.0, 2147483647}, Case{2147483648.0, INT32_MIN},
                        Case{4294967296.0 + 5.0, 5}}) {
    EXPECT_EQ(TimerCondition::toClockMicroseconds(c.microseconds), c.clock) << c.microseconds;
  }
}

TEST(PostEventCondition, ANumberListedTwiceAndRemovedOnceStaysListedOnce) {
  Ref<PostEventCondition> condition(new PostEventCondition(nullptr));
  condition->addEvent(7);
  condition->addEvent(7);
  condition->addEvent(3);
  // Duplicates are stored, and one removal takes out a single entry: 7, 7, 3 becomes 7, 3.
  // Removing 9, which is not listed, changes nothing.
  condition->removeEvent(7);
  condition->removeEvent(9);
  ASSERT_EQ(condition->getNumEvents(), 2u);
  EXPECT_EQ(condition->getEvent(0), 7);
  EXPECT_EQ(condition->getEvent(1), 3);
  // An index past the end yields 0 instead of failing, so callers tell a real entry from a missing
  // one by getNumEvents.
  EXPECT_EQ(condition->getEvent(2), 0);
  condition->removeAllEvents();
  EXPECT_EQ(condition->getNumEvents(), 0u);
}

TEST_F(ManualProcessors, APostedEventFiresOnlyTheProcessorsListingItAndEachOnce) {
  ProcessorComponent* seven = makeProcessor("Seven");
  ProcessorComponent* eight = makeProcessor("Eight");
  // Lists 7 twice on one condition, so a single post matches two entries. The processor must still
  // run once, with one fired condition in its triggers.
  waitForEvent(seven, 7)->addEvent(7);
  waitForEvent(eight, 8);
  enterWorld(m_manager, seven);
  enterWorld(m_manager, eight);
  // The second post of 7 finds the processor already waiting to run and adds no further run.
  // Nobody lists 9.
  post(7);
  post(7);
  post(9);
  iterate(0.1);
  EXPECT_EQ(m_log.names(), (Names{"Seven"}));
  EXPECT_EQ(m_log.runs()[0].triggers, 1u) << "the one condition that fired";
}

TEST_F(ManualProcessors, ACollectionFiresOnAnyMemberHandsOverTheFiredOneAndIsArmedAgainWhole) {
  ProcessorComponent* processor = makeProcessor("Either");
  Ref<ProcessorArmingCollection> either(new ProcessorArmingCollection(processor));
  Ref<PostEventCondition> event(new PostEventCondition(processor));
  event->addEvent(4);
  Ref<NewFrameCondition> frames(new NewFrameCondition(processor));
  frames->setFrameCount(2);
  either->addArmingCondition(event.get());
  either->addArmingCondition(frames.get());
  either->addArmingCondition(either.get());  // refused: a collection cannot hold itself
  // Still two: the attempt to add the collection to itself left the member list as it was.
  EXPECT_EQ(either->getNumArmingConditions(), 2u);
  processor->setArmingCondition(either.get());
  enterWorld(m_manager, processor);

  std::vector<const void*> fired;
  // The first run comes from the event, the second from two frames and the third from the event
  // again. So after a run both the member that fired and the one that did not are armed.
  post(4);
  iterate(0.1);
  frame();
  frame();
  iterate(0.2);
  post(4);
  iterate(0.3);
  EXPECT_EQ(m_log.names(), (Names{"Either", "Either", "Either"}));
  EXPECT_EQ(processor->getTriggerCollection()->getNumArmingConditions(), 0u) << "cleared after each run";

  // Removed while the collection is armed, so the removal itself has to take the event's condition
  // out of the armed ones; the next post then reaches nobody.
  either->removeArmingCondition(event.get());
  post(4);
  iterate(0.4);
  EXPECT_EQ(m_log.size(), 3u) << "a removed member is disarmed";
}

// Order, chains and debt.

TEST_F(ManualProcessors, HigherExecutionOrdersRunFirstAndEqualOrdersInReverseTriggerOrder) {
  // Only Low and High get an explicit order, 2 and 5. The other two keep the equal default and are
  // expected after both.
  ProcessorComponent* low = makeProcessor("Low");
  ProcessorComponent* high = makeProcessor("High");
  ProcessorComponent* first = makeProcessor("FirstTriggered");
  ProcessorComponent* second = makeProcessor("SecondTriggered");
  low->setExecutionOrder(2);
  high->setExecutionOrder(5);
  for (auto* processor : {low, high, first, second}) giveCondition<PostEventCondition>(processor);
  static_cast<PostEventCondition*>(low->getArmingCondition())->addEvent(1);
  static_cast<PostEventCondition*>(high->getArmingCondition())->addEvent(2);
  static_cast<PostEventCondition*>(first->getArmingCondition())->addEvent(3);
  static_cast<PostEventCondition*>(second->getArmingCondition())->addEvent(4);
  for (auto* processor : {low, high, first, second}) enterWorld(m_manager, processor);
  // The trigger order is Low, High, FirstTriggered, SecondTriggered. High overtakes Low through
  // its order, while the two equal ones come out with the later trigger first.
  for (long event : {1, 2, 3, 4}) post(event);
  iterate(0.1);
  EXPECT_EQ(m_log.names(), (Names{"High", "Low", "SecondTriggered", "FirstTriggered"}));
}

TEST(ProcessorComponent, ChainsAppendWholeChainsRemoveMembersAndRefuseLoops) {
  LogCapture log;
  ProcessorManager manager(false);
  Ref<ProcessorComponent> a(manager.createProcessorComponent("A"));
  Ref<ProcessorComponent> b(manager.createProcessorComponent("B"));
  Ref<ProcessorComponent> c(manager.createProcessorComponent("C"));
  Ref<ProcessorComponent> d(manager.createProcessorComponent("D"));
  // Follows the links from A to the end. It would never return if a loop had been accepted, so
  // each chain check also depends on the refusals.
  auto chain = [&] {
    Names names;
    for (ProcessorComponent* p = a.get(); p; p = p->getNextInChain()) names.push_back(p->getName());
    return names;
  };
  a->addToChain(b.get());
  a->addToChain(c.get());
  EXPECT_EQ(chain(), (Names{"A", "B", "C"}));
  // Four refusals: A to itself, B a second time, A behind its own last member C, which would close
  // a loop, and null. The chain must be the same afterwards.
  a->addToChain(a.get());
  a->addToChain(b.get());
  c->addToChain(a.get());
  a->addToChain(nullptr);
  EXPECT_EQ(chain(), (Names{"A", "B", "C"})) << "no processor twice, no loop";
  EXPECT_TRUE(log.contains("ProcessorComponent::addToChain: \"A\" is already in the chain of \"A\"; not added\n"));

  a->removeFromChain(b.get());
  EXPECT_EQ(chain(), (Names{"A", "C"}));
  // A removed member also loses its own successor link, so B can be used again on its own without
  // still leading to C.
  EXPECT_EQ(b->getNextInChain(), nullptr);
  // D is not in the chain and A is its head rather than a member behind it, so neither call
  // changes anything.
  a->removeFromChain(d.get());
  a->removeFromChain(a.get());
  EXPECT_EQ(chain(), (Names{"A", "C"}));

  // B gets its successor before it is appended, so adding B moves two processors at once and D
  // ends up last.
  b->addToChain(d.get());
  a->addToChain(b.get());
  EXPECT_EQ(chain(), (Names{"A", "C", "B", "D"})) << "B brings its own successor";
  // Takes the chain apart before the Refs end: A, C, B, D shrinks to A, B, D, then to A, D, then
  // to A alone.
  a->removeFromChain(c.get());
  a->removeFromChain(b.get());
  a->removeFromChain(d.get());
}

TEST_F(ManualProcessors, RunningAProcessorRunsItsChainWithTheSameTimesSkippingMembersWithoutCallbacks) {
  ProcessorComponent* head = makeProcessor("Head");
  // Created without callbacks and not through makeProcessor, so it is added to m_processors by
  // hand for the destructor to release.
  ProcessorComponent* silent = m_manager.createProcessorComponent("Silent");
  m_processors.push_back(silent);
  ProcessorComponent* tail = makeProcessor("Tail");
  head->addToChain(silent);
  head->addToChain(tail);
  waitForEvent(head, 1);
  // Only the head enters the world. The tail has no condition of its own and runs solely because
  // the head's run goes on along the chain, past the silent member.
  enterWorld(m_manager, head);
  post(1);
  iterate(0.5, 0.02);
  ASSERT_EQ(m_log.names(), (Names{"Head", "Tail"}));
  for (const auto& run : m_log.runs()) {
    EXPECT_DOUBLE_EQ(run.time, 500000.0);
    EXPECT_DOUBLE_EQ(run.timeDebt, 20000.0);
  }
  // Unlinks both members so that no chain is left when the destructor releases the processors one
  // by one.
  head->removeFromChain(silent);
  head->removeFromChain(tail);
}

TEST_F(ManualProcessors, AnEveryFrameProcessorRunsOncePerIterationWithTheTimeSinceItsPreviousRunAsDebt) {
  ProcessorComponent* processor = makeProcessor("EveryFrame");
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&m_log));
  Ref<ProcessorComponent> created(m_manager.createProcessorComponent("Created", callbacks.get(), true));
  // Passing true at creation gives the processor a NewFrameCondition by itself, so the test sets
  // none.
  ASSERT_NE(dynamic_cast<NewFrameCondition*>(created->getArmingCondition()), nullptr);
  EXPECT_EQ(created->getArmingCondition()->getReferenceCount(), 1) << "the processor holds the only reference";
  EXPECT_EQ(callbacks->getProcessorComponent(), created.get());
  (void)processor;
  enterWorld(m_manager, created.get());
  EXPECT_EQ(callbacks->getInitializations(), 1);

  frame();
  iterate(1.0, 0.004);
  frame();
  frame();  // a frame while it waits to run is not counted
  iterate(1.03, 0.03);
  iterate(1.04, 0.01);  // no frame: no run
  frame();
  iterate(1.05, 0.01);
  // Debt is the distance between runs, not the last frame time. The first run has no predecessor
  // and gets the 4 ms frame time; the second gets 1.03 - 1.0 = 30 ms. The third gets 1.05 - 1.03 =
  // 20 ms although its frame time was 10 ms, because the iteration at 1.04 ran nothing.
  auto runs = m_log.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_DOUBLE_EQ(runs[0].timeDebt, 4000.0) << "the frame time on the first run";
  EXPECT_NEAR(runs[1].timeDebt, 30000.0, 1e-6);
  EXPECT_NEAR(runs[2].timeDebt, 20000.0, 1e-6);
  // This processor belongs to a Ref and is not in m_processors, so the fixture's destructor would
  // not take it out of the world.
  leaveWorld(m_manager, created.get());
}

TEST_F(ManualProcessors, ProcessorsWithoutConditionOrCallbacksAreHarmlessAndNullCallbacksKeepTheOldOnes) {
  ProcessorComponent* processor = makeProcessor("Kept");
  auto* callbacks = processor->getProcessorComponentCallbacks();
  processor->setProcessorComponentCallbacks(nullptr);
  EXPECT_EQ(processor->getProcessorComponentCallbacks(), callbacks);
  ProcessorComponent* bare = m_manager.createProcessorComponent("Bare");
  m_processors.push_back(bare);
  // Kept has callbacks but no condition, Bare has neither. Both must survive registration, a
  // frame, an event and an iteration without running.
  enterWorld(m_manager, processor);
  enterWorld(m_manager, bare);
  frame();
  post(1);
  iterate(10.0);
  EXPECT_EQ(m_log.size(), 0u);
}

// Leaving and re-entering the world.

TEST_F(ManualProcessors, AProcessorLeavingWhileTriggeredRunsItsPendingRunAndIsNotArmedAgain) {
  ProcessorComponent* processor = makeProcessor("Leaving");
  waitForEvent(processor, 1);
  enterWorld(m_manager, processor);
  post(1);
  // The event has already fired, so leaving does not cancel the run. It does disable the processor
  // at once and keeps it from being re-armed, which is why the second post has no effect.
  leaveWorld(m_manager, processor);
  EXPECT_FALSE(processor->isEnabled());
  iterate(0.1);
  EXPECT_EQ(m_log.size(), 1u);
  post(1);
  iterate(0.2);
  EXPECT_EQ(m_log.size(), 1u);
}

TEST_F(ManualProcessors, AProcessorReEnteringAfterItsZombieRunRunsAgainAndIsEnabledAgain) {
  struct Case {
    const char* name;
    bool reEnterBeforeTheRun;
  };
  // In the first case the pending run happens while the processor is outside, and the iteration at
  // 0.2 adds nothing. In the second the run is still pending on re-entry and happens at 0.2. Both
  // must end with exactly one run.
  for (const Case& c : {Case{"AfterTheRun", false}, Case{"BeforeTheRun", true}}) {
    SCOPED_TRACE(c.name);
    m_log.clear();
    ProcessorComponent* processor = makeProcessor(c.name);
    waitForEvent(processor, 1);
    enterWorld(m_manager, processor);
    post(1);
    leaveWorld(m_manager, processor);
    if (!c.reEnterBeforeTheRun) iterate(0.1);
    enterWorld(m_manager, processor);
    EXPECT_TRUE(processor->isEnabled());
    iterate(0.2);
    EXPECT_EQ(m_log.size(), 1u) << "exactly the pending run";
    EXPECT_EQ(processor->getTriggerCollection()->getNumArmingConditions(), 0u);
    post(1);
    iterate(0.3);
    EXPECT_EQ(m_log.size(), 2u) << "armed again";
    // Both rounds listen for event 1, so a processor left armed here would add its runs to the
    // next round's log.
    leaveWorld(m_manager, processor);
  }
}

TEST_F(ManualProcessors, AProcessorDisabledBeforeLeavingStaysDisabledWhenItReEnters) {
  ProcessorComponent* processor = makeProcessor("Off");
  waitForEvent(processor, 1);
  enterWorld(m_manager, processor);
  post(1);
  // Disabled by the caller before it leaves, unlike the previous test, where leaving did the
  // disabling. Re-entering restores the state from before leaving, which here is disabled.
  processor->setEnabled(false);
  leaveWorld(m_manager, processor);
  iterate(0.1);
  enterWorld(m_manager, processor);
  EXPECT_FALSE(processor->isEnabled());
}

TEST_F(ManualProcessors, ALeavingProcessorWithACollectionHasEveryMemberDisarmed) {
  ProcessorComponent* processor = makeProcessor("Members");
  Ref<ProcessorArmingCollection> both(new ProcessorArmingCollection(processor));
  Ref<PostEventCondition> one(new PostEventCondition(processor));
  Ref<PostEventCondition> two(new PostEventCondition(processor));
  one->addEvent(1);
  two->addEvent(2);
  both->addArmingCondition(one.get());
  both->addArmingCondition(two.get());
  processor->setArmingCondition(both.get());
  enterWorld(m_manager, processor);
  // Fires only the first member, so the second is still armed when the processor leaves and has to
  // be disarmed although it never fired.
  post(1);
  leaveWorld(m_manager, processor);
  iterate(0.1);
  EXPECT_EQ(two->getReferenceCount(), 2) << "held by the test and the collection, not by an armed list";
  post(2);
  iterate(0.2);
  EXPECT_EQ(m_log.size(), 1u);
}

// Failures and modes.

TEST_F(ManualProcessors, AProcessorThatThrowsIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  ProcessorComponent* failing = makeProcessor("Failing", [] { throw std::runtime_error("bad data"); });
  ProcessorComponent* after = makeProcessor("After");
  // Places Failing ahead of After in the same batch, so After's run shows that the exception did
  // not end the batch.
  failing->setExecutionOrder(1);
  waitForEvent(failing, 1);
  waitForEvent(after, 1);
  enterWorld(m_manager, failing);
  enterWorld(m_manager, after);
  post(1);
  iterate(0.1);
  // Failing appears in the log because its callbacks record the run before the action throws.
  EXPECT_EQ(m_log.names(), (Names{"Failing", "After"}));
  EXPECT_TRUE(log.contains("ProcessorManager: processor \"Failing\" threw: bad data\n"));
  post(1);
  iterate(0.2);
  EXPECT_EQ(m_log.size(), 4u) << "re-armed after the failure";
}

TEST(ProcessorManagerSettings, ZeroThreadsMeansOneAndTheDesiredFrameTimeIsKept) {
  LogCapture log;
  ProcessorManager manager(false);
  EXPECT_EQ(manager.getNumProcessorThreads(), 1u);
  // The default is 120 iterations per second, about 8.33 ms each; the sleep tests rely on this
  // value.
  EXPECT_DOUBLE_EQ(manager.getDesiredFrameTime(), 1.0 / 120.0);
  manager.setNumProcessorThreads(0);
  EXPECT_EQ(manager.getNumProcessorThreads(), 1u);
  EXPECT_TRUE(log.contains("ProcessorManager::setNumProcessorThreads: 0 threads; using 1\n"));
  manager.setNumProcessorThreads(3);
  EXPECT_EQ(manager.getNumProcessorThreads(), 3u);
  manager.setDesiredFrameTime(0.02);
  EXPECT_DOUBLE_EQ(manager.getDesiredFrameTime(), 0.02);
}

TEST(ProcessorManagerSettings, TheSleepIsTheRestOfTheDesiredFrameTimeInWholeMilliseconds) {
  struct Case {
    double desired;
    double frameTime;
    unsigned sleep;
  };
  // The remainder is cut to whole milliseconds: 8.33 - 3 = 5.33 gives 5, and 100 - 9.5 = 90.5
  // gives 90. A frame that took 50 ms has no time left and must give 0, since a negative remainder
  // would turn into a huge unsigned sleep.
  for (const Case& c : {Case{1.0 / 120.0, 0.003, 5}, Case{1.0 / 120.0, 0.0, 8}, Case{1.0 / 120.0, 1.0 / 120.0, 0},
                        Case{1.0 / 120.0, 0.05, 0}, Case{0.1, 0.0095, 90}}) {
    EXPECT_EQ(ProcessorManager::computeSleepMilliseconds(c.desired, c.frameTime), c.sleep) << c.frameTime;
  }
}

TEST(ProcessorManagerExplicitMode, NoProcessorEverRunsNotEvenThroughExplicitFrames) {
  auto world =
      std::make_unique<orvane::engine::WorldManager>("ExplicitProcessors", orvane::engine::Renderer::RENDER_IMPL_NULL,
                                                     false, orvane::engine::AudioManager::IMPLEMENTATION_NONE);
  ProcessorManager* manager = world->getProcessorManager();
  ASSERT_TRUE(manager->isExplicitMode());
  RunLog log;
  // Both processors share this one callbacks object, so its two initializations stand for one
  // registration each.
  Ref<RecordingProcessorCallbacks> callbacks(new RecordingProcessorCallbacks(&log));
  Ref<ProcessorComponent> everyFrame(manager->createProcessorComponent("EveryFrame", callbacks.get(), true));
  Ref<ProcessorComponent> onEvent(manager->createProcessorComponent("OnEvent", callbacks.get(), false));
  Ref<PostEventCondition> event(new PostEventCondition(onEvent.get()));
  event->addEvent(3);
  onEvent->setArmingCondition(event.get());
  auto* object = new orvane::engine::WorldObject("Holder");
  object->addComponent(everyFrame.get());
  world->addWorldObject(object);
  auto* other = new orvane::engine::WorldObject("Other");
  other->addComponent(onEvent.get());
  world->addWorldObject(other);
  EXPECT_EQ(callbacks->getInitializations(), 2) << "registered all the same";
  // Each round offers both conditions a chance: the event for OnEvent and a world frame for
  // EveryFrame.
  for (int i = 0; i < 5; ++i) {
    world->postEvent(3);
    world->executeFrame();
  }
  // Even a direct iteration, the call the processor thread would make, must run nothing in
  // explicit mode.
  ProcessorManagerTestAccess::processOneIteration(*manager, 1.0, 0.1);
  EXPECT_EQ(log.size(), 0u);
  // The world is shut down while the test still holds its references to both objects; these are
  // given up only afterwards.
  world->shutdown();
  object->removeReference();
  other->removeReference();
}
