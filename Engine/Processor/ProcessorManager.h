// ProcessorManager - manager of the processor components and owner of the processor thread; lifecycle on the world
// manager's thread, firing on the render and posting threads, runs on the processor thread or its worker pool.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Common/Memory/List.h"
#include "Engine/World/ComponentManager.h"
#include "OVCommon/Mutex.h"
#include "OVCommon/Timer.h"

namespace orvane {
namespace testing {
class ProcessorManagerTestAccess;
}  // namespace testing

namespace engine {

class NewFrameCondition;
class PostEventCondition;
class ProcessorArmingCondition;
class ProcessorComponent;
class ProcessorComponentCallbacks;
class TimerCondition;
class WorkerPool;

/// About 120 times a second the processor thread collects the processors whose conditions fired
/// and runs them, highest execution order first, on itself or, above one processor thread, on a
/// worker pool; then it arms them again. In explicit mode there is no thread and nothing runs.
///
/// Lock order: stop lock; pause lock; arming lock; a collection's list lock; an armed list's or
/// the triggered list's lock; a trigger collection's list lock; a condition's own or event lock.
/// A processor's own lock is innermost: held only to swap or read its condition and callbacks. The
/// arming lock guards the armed lists, the triggered list and every processor's triggered and
/// zombie state, so firing, re-arming and removal never meet in opposite orders. The start lock
/// stands alone.
class ProcessorManager : public ComponentManager {
 public:
  /// Seconds of the processor clock.
  using Clock = std::function<double()>;
  /// Suspends the processor thread for the given milliseconds.
  using Sleep = std::function<void(unsigned milliseconds)>;

  explicit ProcessorManager(bool explicitMode);
  /// With a clock and a sleep of the caller's (tests drive time with them).
  ProcessorManager(bool explicitMode, Clock clock, Sleep sleep);
  /// Stops the thread if shutdown did not, then finishes and joins the worker pool.
  ~ProcessorManager() override;

  // ComponentManager
  /// Waits for a batch of processors in progress; true wakes the paused thread.
  void setRunning(bool running) override;
  /// Starts the processor thread (not in explicit mode) and waits until it runs.
  void initialize(WorldManager* worldManager) override;
  /// Stops and joins the processor thread.
  void shutdown() override;
  void addComponent(Component* component) override;
  void removeComponent(Component* component) override;

  /// A new processor of this manager; one reference for the caller.
  ProcessorComponent* createProcessorComponent(const char* name);
  /// The same with callbacks and, when everyFrame is true, a condition firing on every frame.
  ProcessorComponent* createProcessorComponent(const char* name, ProcessorComponentCallbacks* callbacks,
                                               bool everyFrame);

  void setDesiredFrameTime(double seconds) { m_desiredFrameTime = seconds; }
  double getDesiredFrameTime() const { return m_desiredFrameTime; }
  /// Above 1 the processors run on a worker pool created at the next dispatch with the count of
  /// that moment; 0 is taken as 1, with a warning.
  void setNumProcessorThreads(unsigned count);
  unsigned getNumProcessorThreads() const { return m_numProcessorThreads; }

  bool isExplicitMode() const { return m_explicitMode; }

  /// What the processor thread sleeps after an iteration that started frameTime seconds after
  /// the previous one: the rest of the desired frame time in whole milliseconds, or 0.
  static unsigned computeSleepMilliseconds(double desiredFrameTime, double frameTime);

 private:
  friend class WorldManager;
  friend class Renderer;
  friend class NewFrameCondition;
  friend class PostEventCondition;
  friend class ProcessorArmingCollection;
  friend class ProcessorComponent;
  friend class TimerCondition;
  friend class testing::ProcessorManagerTestAccess;

  /// The arming lock of manager held for the caller, or nothing without a manager.
  static std::unique_lock<common::Mutex> lockArming(ProcessorManager* manager);

  void armNewFrameCondition(NewFrameCondition* condition);
  void disarmNewFrameCondition(NewFrameCondition* condition);
  /// time in microseconds becomes the timer's reference time, unless it is armed already; 0 (from
  /// threads other than the processor thread) stands for the clock's present time.
  void armTimerCondition(TimerCondition* condition, double time);
  void disarmTimerCondition(TimerCondition* condition);
  void armEvents(PostEventCondition* condition);
  void disarmEvents(PostEventCondition* condition);

  /// Fires the processors waiting for event.
  void postEvent(long event);
  /// Runs the processors whose arming conditions fired; time and frame time in seconds.
  void processOneIteration(double time, double frameTime);
  /// Once per frame from the render thread while running: fires the processors waiting for frames.
  void triggerNewFrame();

  /// Starts the processor thread and waits for its report.
  void startThread();
  void run();
  void reportThreadStarted();
  /// Returns once running again or stopping.
  void waitWhilePaused();
  void reportThreadEnded();
  void stopThread();
  void getTriggeredProcessors(double time, common::List<ProcessorComponent*>& processors);
  /// now in seconds.
  void updateTimers(double now);
  /// Fires, in list order, each armed condition whose processor is enabled and for which fires
  /// holds; fired conditions leave the armed list.
  template <class Condition, class Fires>
  void fireConditions(common::List<Condition*>& armed, Fires fires);
  template <class Condition>
  void armCondition(common::List<Condition*>& armed, Condition* condition);
  template <class Condition>
  void disarmCondition(common::List<Condition*>& armed, Condition* condition);
  void triggerProcessor(ProcessorComponent* processor);
  /// Times in microseconds.
  void dispatchTasks(const common::List<ProcessorComponent*>& processors, double time, double frameTime);
  double computeTimeDebt(ProcessorComponent* processor, double time, double frameTime);
  void runProcessor(ProcessorComponent* processor, double time, double timeDebt);
  void runCallbacks(ProcessorComponent* processor, double time, double timeDebt);
  void rearmProcessor(ProcessorComponent* processor, double time);

  std::atomic<unsigned> m_numProcessorThreads{1};
  mutable common::Mutex m_armingLock;
  common::List<NewFrameCondition*> m_armedNewFrameConditions;
  common::List<PostEventCondition*> m_armedPostEventConditions;
  common::List<TimerCondition*> m_armedTimerConditions;
  /// Highest execution order first; among equal orders the latest triggered first.
  common::List<ProcessorComponent*> m_triggeredProcessors;
  std::atomic<bool> m_stopRequested{false};
  bool m_threadStarted = false;  ///< under the start lock
  bool m_threadEnded = false;    ///< under the stop lock
  bool m_explicitMode;
  std::thread m_processorThread;
  common::Mutex m_stopLock;
  std::condition_variable_any m_stopCondition;
  std::mutex m_startLock;
  std::condition_variable m_startCondition;
  /// Also held for every dispatch of a batch of processors.
  common::Mutex m_pauseLock;
  std::condition_variable_any m_pauseCondition;
  common::Timer m_timer;
  Clock m_clock;
  Sleep m_sleep;
  std::atomic<double> m_desiredFrameTime{1.0 / 120.0};
  /// Created on the processor thread at the first dispatch that needs it.
  std::unique_ptr<WorkerPool> m_workerPool;
};

}  // namespace engine
}  // namespace orvane
