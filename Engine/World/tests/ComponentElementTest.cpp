// ComponentElement: update flags, live counting, child elements and the dump.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "Engine/World/ComponentElement.h"
#include "Engine/World/ComponentManager.h"
#include "Engine/World/UpdateOp.h"
#include "Engine/World/tests/WorldTestDoubles.h"
#include "OVCommon/testing/LogCapture.h"

using orvane::engine::ComponentElement;
using orvane::testing::LogCapture;
using orvane::testing::RecordingManager;
using orvane::testing::TestElement;

namespace {

// Drives ComponentElement through test doubles and checks what reaches its manager and when. A
// setter raises a bit; on a live element the first one after an update also raises bit 63 and
// calls the manager once, and later ones only join the batch. The recording manager leaves the
// flags alone, so each test applies and clears them itself with update() or updateImmediately().
// Live state is set directly or counted by owners, and a live parent counts as one owner of each
// child. The last test uses a manager with a real queue to follow the element's reference through
// hand-over, drain and discard.
ComponentElement::UpdateFlags bits(std::initializer_list<unsigned> positions) {
  ComponentElement::UpdateFlags flags;
  for (unsigned n : positions) flags.set(n);
  return flags;
}

class ComponentElementTest : public ::testing::Test {
 protected:
  // Gives back the reference each element was created with. The body runs before the members are
  // destroyed, so m_manager still exists while the elements die.
  ~ComponentElementTest() override {
    for (TestElement* element : {m_element, m_child, m_sibling}) element->removeReference();
  }
  // Counts by operation name, so calls made for m_child and m_sibling are included.
  int managerCalls() const { return m_manager.count("updateComponentElement"); }

  // Declared before the elements because members are initialised in order and each element is
  // given a reference to it.
  RecordingManager m_manager;
  TestElement* m_element = new TestElement("element", m_manager);
  TestElement* m_child = new TestElement("child", m_manager);
  TestElement* m_sibling = new TestElement("sibling", m_manager);
};

}  // namespace

TEST_F(ComponentElementTest, LiveCountKeepsTheElementLiveWhileAnOwnerCountsIt) {
  EXPECT_EQ(&m_element->getComponentManager(), &m_manager);
  m_element->incrementLiveCount();
  EXPECT_TRUE(m_element->isLive());
  EXPECT_EQ(managerCalls(), 1);
  m_element->incrementLiveCount();
  m_element->decrementLiveCount();
  EXPECT_TRUE(m_element->isLive());
  m_element->decrementLiveCount();
  EXPECT_FALSE(m_element->isLive());
  m_element->decrementLiveCount();  // at 0: nothing
  EXPECT_FALSE(m_element->isLive());
  m_element->incrementLiveCount();  // the count did not go below 0: one increment makes it live again
  EXPECT_TRUE(m_element->isLive());
  // The count went 1, 2, 1, 0, 0, 1, so the element became live twice. No update ran in between,
  // yet the second transition still calls the manager.
  EXPECT_EQ(managerCalls(), 2);
}

TEST_F(ComponentElementTest, SetNameOnALiveElementRaisesNameAndQueuedBitsWithOneCall) {
  m_element->setName("before");  // not live: recorded only
  EXPECT_EQ(m_element->flags(), bits({61}));
  EXPECT_EQ(managerCalls(), 0);
  m_element->setLive(true);
  m_element->update();
  // The name bit recorded before going live is kept and joins the batch that going live starts:
  // {61} becomes {61, 63}.
  EXPECT_EQ(m_element->appliedFlags().back(), bits({61, 63}));
  EXPECT_EQ(managerCalls(), 1);

  m_element->setName("renamed");
  EXPECT_EQ(m_element->getName(), "renamed");
  EXPECT_EQ(m_element->flags(), bits({61, 63}));
  // update() emptied the flags, so the first rename after it starts a new batch and makes call 2.
  EXPECT_EQ(managerCalls(), 2);
  m_element->setName("again");  // queued already
  EXPECT_EQ(managerCalls(), 2);
}

TEST_F(ComponentElementTest, QueuedBitAndOutOfRangeFlag) {
  m_element->setLive(true);
  m_element->updateImmediately();
  EXPECT_TRUE(m_element->flags().none());
  // Raising bit 63 by hand makes the element look queued, so neither this nor flag 2 calls the
  // manager and the count stays at the 1 from going live.
  m_element->setUpdateFlag(ComponentElement::UPDATE_FLAG_QUEUED);
  EXPECT_EQ(managerCalls(), 1);
  m_element->setUpdateFlag(2);
  try {
    // Valid positions are 0 to 63. The throw must leave the flags as they were, which the {2, 63}
    // below confirms.
    m_element->setUpdateFlag(64);
    ADD_FAILURE() << "flag 64 was accepted";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "invalid bitset<64> position");
  }
  EXPECT_EQ(m_element->flags(), bits({2, 63}));
  EXPECT_EQ(managerCalls(), 1);
}

TEST_F(ComponentElementTest, GoingLiveHandsTheElementOverEvenWhenAlreadyQueued) {
  m_element->setUpdateFlag(ComponentElement::UPDATE_FLAG_QUEUED);
  m_element->setUpdateFlag(5);
  EXPECT_EQ(managerCalls(), 0);
  // Bit 63 is already set here but no manager was ever told. If going live trusted the bit, the
  // element would never be handed over and flag 5 would never be applied.
  m_element->setLive(true);
  EXPECT_EQ(managerCalls(), 1);
  m_element->setLive(true);  // already live
  EXPECT_EQ(managerCalls(), 1);
  m_element->update();
  EXPECT_EQ(m_element->appliedFlags().back(), bits({5, 63}));
}

TEST_F(ComponentElementTest, UpdateHoldsTheUpdateLockAndUpdateImmediatelyDoesNot) {
  // Starts as true so that the first expectation can pass only if the probe really ran and failed
  // to get the lock.
  bool lockFreeDuringUpdate = true;
  class Probe : public TestElement {
   public:
    Probe(RecordingManager& manager, bool* lockFree) : TestElement("probe", manager), m_lockFree(lockFree) {}

   protected:
    void updateImpl(const UpdateFlags& flags) override {
      // The lock is tried from a second thread because a recursive lock would let the thread that
      // already holds it in again.
      std::thread probe([this] {
        *m_lockFree = getUpdateLock().tryLock();
        if (*m_lockFree) getUpdateLock().unlock();
      });
      // Joining inside updateImpl keeps the caller's lock held for the whole try and makes the
      // result visible to the test.
      probe.join();
    }

   private:
    bool* m_lockFree;
  };
  auto* probe = new Probe(m_manager, &lockFreeDuringUpdate);
  probe->setUpdateFlag(0);
  probe->update();
  EXPECT_FALSE(lockFreeDuringUpdate);
  EXPECT_TRUE(probe->flags().none());
  probe->setUpdateFlag(0);
  probe->updateImmediately();
  EXPECT_TRUE(lockFreeDuringUpdate);
  probe->removeReference();
}

TEST_F(ComponentElementTest, ChildrenCountALiveParentOncePerTransition) {
  m_element->addChildElement(*m_child);  // parent not live: the child is not counted
  EXPECT_EQ(m_child->getReferenceCount(), 2);
  EXPECT_FALSE(m_child->isLive());
  m_element->setLive(true);
  EXPECT_TRUE(m_child->isLive());
  m_element->setLive(false);
  EXPECT_FALSE(m_child->isLive());

  // The sibling has one owner of its own, so a miscount of the parent shows in its live state.
  m_sibling->incrementLiveCount();
  // The sibling's count stays 1 here, goes to 2 when the parent goes live, back to 1, and to 0
  // with its own decrement. A second increment would leave it at 1 and still live.
  m_element->addChildElement(*m_sibling);
  m_element->setLive(true);
  m_element->setLive(true);  // no second transition, no second increment
  m_element->setLive(false);
  m_sibling->decrementLiveCount();
  EXPECT_FALSE(m_sibling->isLive());

  // Now the count runs 1, 2, 1. A second decrement would bring it to 0 and the sibling would no
  // longer be live.
  m_sibling->incrementLiveCount();
  m_element->setLive(true);
  m_element->setLive(false);
  m_element->setLive(false);  // no second transition, no second decrement
  EXPECT_TRUE(m_sibling->isLive());
}

TEST_F(ComponentElementTest, AddingAndRemovingChildrenOfALiveElement) {
  m_element->setLive(true);
  m_element->addChildElement(*m_child);
  EXPECT_TRUE(m_child->isLive());

  auto* other = new TestElement("other", m_manager);
  // With a count of 1 and a single reference, a wrong decrement or release in removeChildElement
  // would show at once.
  other->incrementLiveCount();
  m_element->removeChildElement(*other);  // not a child: its count is left alone
  EXPECT_TRUE(other->isLive());
  EXPECT_EQ(other->getReferenceCount(), 1);
  other->removeReference();

  // The parent was the child's only live owner, so removal takes the count from 1 to 0 and the
  // references from 2 to 1.
  m_element->removeChildElement(*m_child);
  EXPECT_FALSE(m_child->isLive());
  EXPECT_EQ(m_child->getReferenceCount(), 1);
}

TEST_F(ComponentElementTest, SharedChildStaysLiveWhileOneOwnerIsLive) {
  m_element->setLive(true);
  m_sibling->setLive(true);
  m_element->addChildElement(*m_child);
  m_sibling->addChildElement(*m_child);
  // The child's count goes from 2 to 1 here and reaches 0 only when the second parent stops being
  // live.
  m_element->setLive(false);
  EXPECT_TRUE(m_child->isLive());
  m_sibling->setLive(false);
  EXPECT_FALSE(m_child->isLive());
}

TEST_F(ComponentElementTest, DestroyingALiveElementReleasesItsChildren) {
  std::atomic<int> deaths{0};
  auto* owner = new TestElement("owner", m_manager, &deaths);
  auto* child = new TestElement("owned", m_manager, &deaths);  // the test keeps this reference
  owner->incrementLiveCount();
  owner->addChildElement(*child);
  EXPECT_TRUE(child->isLive());
  // The owner dies while live, so its destruction has to undo both things it gave the child: the
  // live count and the reference.
  owner->removeReference();
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(child->isLive());
  EXPECT_EQ(child->getReferenceCount(), 1);
  child->removeReference();
  EXPECT_EQ(deaths, 2);
}

TEST_F(ComponentElementTest, PrintWritesTheExactLines) {
  LogCapture capture;
  m_element->incrementLiveCount();
  // Two owners, so that the printed count of 2 cannot be mistaken for the live state printed as a
  // number.
  m_element->incrementLiveCount();
  m_element->setName("100% %s name");  // written unchanged, never as a format
  m_element->print();
  EXPECT_EQ(capture.text(),
            "    ComponentElement:\n"
            "            name: 100% %s name\n"
            "            isLive: true\n"
            "            liveCount: 2\n");
}

namespace {

/// Defers each element it is handed to a queue of its own, drained by its owner, as the renderer
/// does for changes made off the render thread.
class OwnOperationManager : public orvane::engine::ComponentManager {
 public:
  // ComponentManager
  void updateComponentElement(ComponentElement& element) override {
    // The operation belongs to the element and is reused for each hand-over. Bit 63 keeps it from
    // being pushed a second time before the queue is drained.
    orvane::engine::UpdateOp::push(m_queue, &element.getUpdateOp(), true);
  }

  void drain() { orvane::engine::UpdateOp::executeAll(m_queue); }
  void discard() { orvane::engine::UpdateOp::discardAll(m_queue); }

 private:
  orvane::engine::UpdateOpQueue m_queue;
};

}  // namespace

TEST(ComponentElementDeferredUpdate, TheElementsOwnOperationRunsItsUpdateOncePerHandOverAcrossFrames) {
  OwnOperationManager manager;
  auto* element = new TestElement("deferred", manager);
  element->incrementLiveCount();
  // Runs the hand-over caused by going live, so that the reference count taken next does not
  // include one held by the queue.
  manager.drain();
  const int references = element->getReferenceCount();
  for (unsigned frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    element->setName("first");
    // Joins the batch the first rename started, so the queue still adds one reference, not two.
    element->setName("second");
    EXPECT_EQ(element->getReferenceCount(), references + 1) << "the queue's reference is the element's";
    manager.drain();
    EXPECT_EQ(element->appliedFlags().back(),
              bits({ComponentElement::UPDATE_FLAG_NAME_CHANGED, ComponentElement::UPDATE_FLAG_QUEUED}));
    EXPECT_EQ(element->getReferenceCount(), references);
  }
  EXPECT_EQ(element->appliedFlags().size(), 4u) << "going live, then one update a frame";
  // Queued, then dropped unrun: the queue lets go of the element's reference.
  element->setName("dropped");
  manager.discard();
  EXPECT_EQ(element->getReferenceCount(), references);
  EXPECT_EQ(element->appliedFlags().size(), 4u);
  element->decrementLiveCount();
  element->removeReference();
}
