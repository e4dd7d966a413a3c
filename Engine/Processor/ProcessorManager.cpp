// ProcessorManager - arming, firing, the processor thread and the dispatch of processors.
#include "Engine/Processor/ProcessorManager.h"

#include <exception>
#include <system_error>
#include <vector>

#include "Engine/Processor/NewFrameCondition.h"
#include "Engine/Processor/PostEventCondition.h"
#include "Engine/Processor/ProcessorArmingCollection.h"
#include "Engine/Processor/ProcessorComponent.h"
#include "Engine/Processor/ProcessorComponentCallbacks.h"
#include "Engine/Processor/TimerCondition.h"
#include "Engine/Processor/WorkerPool.h"
#include "Engine/World/LockRank.h"
#include "Engine/World/ManagerTrace.h"
#include "OVCommon/Log.h"
#include "Win32/Sleep.h"

namespace orvane {
namespace engine {

using common::List;
using common::Log;
using Processors = List<ProcessorComponent*>;

ProcessorManager::ProcessorManager(bool explicitMode) : ProcessorManager(explicitMode, nullptr, nullptr) {}

ProcessorManager::ProcessorManager(bool explicitMode, Clock clock, Sleep sleep)
    : m_explicitMode(explicitMode), m_clock(std::move(clock)), m_sleep(std::move(sleep)) {
  m_stopLock.setRank(LockRank::PROCESSOR_STOP);
  m_pauseLock.setRank(LockRank::PROCESSOR_PAUSE);
  m_armingLock.setRank(LockRank::PROCESSOR_ARMING);
  m_armedNewFrameConditions.setRank(LockRank::ARMED_LIST);
  m_armedPostEventConditions.setRank(LockRank::ARMED_LIST);
  m_armedTimerConditions.setRank(LockRank::ARMED_LIST);
  m_triggeredProcessors.setRank(LockRank::ARMED_LIST);
  m_timer.start();
  if (!m_clock) m_clock = [this] { return m_timer.getElapsedSeconds(); };
  if (!m_sleep) m_sleep = [](unsigned milliseconds) { win32::Sleep(milliseconds); };
}

ProcessorManager::~ProcessorManager() {
  ManagerTrace::record("ProcessorManager::~ProcessorManager");
  // Without a shutdown the thread would still run on this object.
  stopThread();
  m_workerPool.reset();
  m_triggeredProcessors.clear();
  m_armedTimerConditions.clear();
  m_armedPostEventConditions.clear();
  m_armedNewFrameConditions.clear();
}

void ProcessorManager::setRunning(bool running) {
  // Lock: pause lock; a dispatch holds it for its whole batch.
  std::lock_guard<common::Mutex> pause(m_pauseLock);
  ComponentManager::setRunning(running);
  m_pauseCondition.notify_all();
}

void ProcessorManager::initialize(WorldManager* worldManager) {
  ManagerTrace::record("ProcessorManager::initialize");
  ComponentManager::initialize(worldManager);
  if (!m_explicitMode && !m_processorThread.joinable()) startThread();
}

void ProcessorManager::startThread() {
  // Lock: start lock, across the start so that the thread's report cannot come first.
  std::unique_lock<std::mutex> start(m_startLock);
  m_threadStarted = false;
  try {
    m_processorThread = std::thread(&ProcessorManager::run, this);
  } catch (const std::system_error& error) {
    Log::write(Log::ENTRY_TYPE_ERROR, "ProcessorManager: cannot start the processor thread: %s\n", error.what());
    return;
  }
  m_startCondition.wait(start, [this] { return m_threadStarted; });
}

void ProcessorManager::shutdown() {
  ManagerTrace::record("ProcessorManager::shutdown");
  if (m_processorThread.joinable())
    stopThread();
  else
    ComponentManager::shutdown();
}

void ProcessorManager::stopThread() {
  // Lock: stop lock, then (through setRunning) the pause lock.
  if (!m_processorThread.joinable()) return;
  {
    std::unique_lock<common::Mutex> stop(m_stopLock);
    m_stopRequested = true;
    // Not running wakes a paused thread and waits for a batch in progress.
    ComponentManager::shutdown();
    m_stopCondition.wait(stop, [this] { return m_threadEnded; });
  }
  m_processorThread.join();
}

void ProcessorManager::addComponent(Component* component) {
  // Lock: arming lock.
  auto* processor = dynamic_cast<ProcessorComponent*>(component);
  if (!processor) return;
  {
    std::lock_guard<common::Mutex> arming(m_armingLock);
    processor->setZombie(false);
  }
  if (ProcessorComponentCallbacks* callbacks = processor->acquireCallbacks()) {
    callbacks->initialize();
    callbacks->removeReference();
  }
  std::lock_guard<common::Mutex> arming(m_armingLock);
  // A run still pending re-arms the processor when it is done.
  if (processor->isTriggered()) return;
  processor->clearTriggerCollection();
  if (ProcessorArmingCondition* condition = processor->m_armingCondition) condition->arm(this, 0.0);
}

void ProcessorManager::removeComponent(Component* component) {
  // Lock: arming lock.
  auto* processor = dynamic_cast<ProcessorComponent*>(component);
  if (!processor) return;
  std::lock_guard<common::Mutex> arming(m_armingLock);
  // A triggered processor still runs its pending run, but is not armed again.
  if (processor->isTriggered()) processor->setZombie(true);
  // Also for a zombie: members of a collection that have not fired would keep pointing at it.
  if (ProcessorArmingCondition* condition = processor->m_armingCondition) condition->disarm(this);
}

ProcessorComponent* ProcessorManager::createProcessorComponent(const char* name) {
  auto* processor = new ProcessorComponent(name);
  processor->setManager(this);
  return processor;
}

ProcessorComponent* ProcessorManager::createProcessorComponent(const char* name, ProcessorComponentCallbacks* callbacks,
                                                               bool everyFrame) {
  ProcessorComponent* processor = createProcessorComponent(name);
  processor->setProcessorComponentCallbacks(callbacks);
  if (everyFrame) {
    auto* condition = new NewFrameCondition(processor);
    condition->setFrameCount(1);
    processor->setArmingCondition(condition);
    condition->removeReference();
  }
  return processor;
}

void ProcessorManager::setNumProcessorThreads(unsigned count) {
  if (count == 0) {
    Log::write(Log::ENTRY_TYPE_WARNING, "ProcessorManager::setNumProcessorThreads: 0 threads; using 1\n");
    count = 1;
  }
  m_numProcessorThreads = count;
}

unsigned ProcessorManager::computeSleepMilliseconds(double desiredFrameTime, double frameTime) {
  if (!(frameTime < desiredFrameTime)) return 0;
  return static_cast<unsigned>((desiredFrameTime - frameTime) * 1000.0);
}

std::unique_lock<common::Mutex> ProcessorManager::lockArming(ProcessorManager* manager) {
  // Lock: arming lock of manager, held by the returned lock.
  if (!manager) return std::unique_lock<common::Mutex>();
  return std::unique_lock<common::Mutex>(manager->m_armingLock);
}

template <class Condition>
void ProcessorManager::armCondition(List<Condition*>& armed, Condition* condition) {
  // Lock: arming lock, then the armed list's lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  auto list = List<Condition*>::getLockedPtr(&armed);
  if (!armed.contains(condition)) armed.insert(condition);
}

template <class Condition>
void ProcessorManager::disarmCondition(List<Condition*>& armed, Condition* condition) {
  // Lock: arming lock, then the armed list's lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  auto list = List<Condition*>::getLockedPtr(&armed);
  armed.remove(condition);
}

void ProcessorManager::armNewFrameCondition(NewFrameCondition* condition) {
  armCondition(m_armedNewFrameConditions, condition);
}

void ProcessorManager::disarmNewFrameCondition(NewFrameCondition* condition) {
  disarmCondition(m_armedNewFrameConditions, condition);
}

void ProcessorManager::armTimerCondition(TimerCondition* condition, double time) {
  // Lock: arming lock, then the timer list's lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  auto list = List<TimerCondition*>::getLockedPtr(&m_armedTimerConditions);
  if (m_armedTimerConditions.contains(condition)) return;
  m_armedTimerConditions.insert(condition);
  // Arming from other threads passes no time: measured from clock zero, a timer armed late would
  // fire at once, and one armed past the 32-bit wrap not for half an hour.
  if (time == 0.0) time = m_clock() * 1000000.0;
  condition->resetTime(TimerCondition::toClockMicroseconds(time));
}

void ProcessorManager::disarmTimerCondition(TimerCondition* condition) {
  disarmCondition(m_armedTimerConditions, condition);
}

void ProcessorManager::armEvents(PostEventCondition* condition) { armCondition(m_armedPostEventConditions, condition); }

void ProcessorManager::disarmEvents(PostEventCondition* condition) {
  disarmCondition(m_armedPostEventConditions, condition);
}

template <class Condition, class Fires>
void ProcessorManager::fireConditions(List<Condition*>& armed, Fires fires) {
  // Lock: arming lock, then the armed list's lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  auto list = List<Condition*>::getLockedPtr(&armed);
  std::vector<Condition*> fired;
  for (Condition* condition : armed) {
    ProcessorComponent* processor = condition->getProcessorComponent();
    if (!processor || !processor->isEnabled() || !fires(*condition)) continue;
    processor->addTriggerCondition(condition);
    triggerProcessor(processor);
    fired.push_back(condition);
  }
  for (Condition* condition : fired) armed.remove(condition);
}

void ProcessorManager::postEvent(long event) {
  ManagerTrace::record("ProcessorManager::postEvent");
  fireConditions(m_armedPostEventConditions, [event](PostEventCondition& c) { return c.checkEvent(event); });
}

void ProcessorManager::triggerNewFrame() {
  ManagerTrace::record("ProcessorManager::triggerNewFrame");
  fireConditions(m_armedNewFrameConditions, [](NewFrameCondition& c) { return c.newFrameTick(); });
}

void ProcessorManager::updateTimers(double now) {
  int32_t microseconds = TimerCondition::toClockMicroseconds(now * 1000000.0);
  fireConditions(m_armedTimerConditions, [microseconds](TimerCondition& c) { return c.updateTime(microseconds); });
}

void ProcessorManager::triggerProcessor(ProcessorComponent* processor) {
  // Lock: arming lock, then the triggered list's lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  processor->setTriggered(true);
  auto list = Processors::getLockedPtr(&m_triggeredProcessors);
  if (m_triggeredProcessors.contains(processor)) return;
  unsigned order = processor->getExecutionOrder();
  unsigned index = 0;
  while (index < m_triggeredProcessors.getSize() && m_triggeredProcessors.get(index)->getExecutionOrder() > order)
    ++index;
  m_triggeredProcessors.insert(processor, index);
}

void ProcessorManager::run() {
  reportThreadStarted();
  double last = m_clock();
  while (!m_stopRequested) {
    if (!isRunning()) {
      waitWhilePaused();
      continue;
    }
    double previous = last;
    last = m_clock();
    double frameTime = last - previous;
    processOneIteration(last, frameTime);
    double desired = m_desiredFrameTime;
    if (frameTime < desired) m_sleep(computeSleepMilliseconds(desired, frameTime));
  }
  reportThreadEnded();
}

void ProcessorManager::reportThreadStarted() {
  // Lock: start lock.
  std::lock_guard<std::mutex> start(m_startLock);
  m_threadStarted = true;
  m_startCondition.notify_all();
}

void ProcessorManager::waitWhilePaused() {
  // Lock: pause lock; a resume or a stop between the caller's test and the wait is seen here.
  std::unique_lock<common::Mutex> pause(m_pauseLock);
  m_pauseCondition.wait(pause, [this] { return isRunning() || m_stopRequested; });
}

void ProcessorManager::reportThreadEnded() {
  // Lock: stop lock.
  std::lock_guard<common::Mutex> stop(m_stopLock);
  m_threadEnded = true;
  m_stopCondition.notify_all();
}

void ProcessorManager::processOneIteration(double time, double frameTime) {
  ManagerTrace::record("ProcessorManager::processOneIteration");
  Processors processors;
  getTriggeredProcessors(time, processors);
  if (processors.getSize() == 0) return;
  dispatchTasks(processors, time * 1000000.0, frameTime * 1000000.0);
  processors.clear();
}

void ProcessorManager::getTriggeredProcessors(double time, Processors& processors) {
  // Lock: arming lock, then the triggered list's lock; the batch runs on the copy.
  if (m_stopRequested || !isRunning() || m_explicitMode) return;
  updateTimers(time);
  std::lock_guard<common::Mutex> arming(m_armingLock);
  auto list = Processors::getLockedPtr(&m_triggeredProcessors);
  for (ProcessorComponent* processor : m_triggeredProcessors) processors.insert(processor);
  m_triggeredProcessors.clear();
}

void ProcessorManager::dispatchTasks(const Processors& processors, double time, double frameTime) {
  // Lock: pause lock for the whole batch, so that pausing waits for it.
  unsigned threads = m_numProcessorThreads;
  if (threads > 1 && !m_workerPool) m_workerPool = std::make_unique<WorkerPool>(threads);
  {
    std::lock_guard<common::Mutex> pause(m_pauseLock);
    if (isRunning()) {
      // A pool that could start no worker would never run the batch.
      bool onPool = threads > 1 && m_workerPool->getSize() > 0;
      for (ProcessorComponent* processor : processors) {
        double debt = computeTimeDebt(processor, time, frameTime);
        if (onPool)
          m_workerPool->schedule([this, processor, time, debt] { runProcessor(processor, time, debt); });
        else
          runProcessor(processor, time, debt);
      }
      if (onPool) m_workerPool->wait(0);
    }
  }
  for (ProcessorComponent* processor : processors) rearmProcessor(processor, time);
}

double ProcessorManager::computeTimeDebt(ProcessorComponent* processor, double time, double frameTime) {
  ProcessorArmingCondition* condition = processor->acquireArmingCondition();
  if (!condition) return frameTime;
  double debt = condition->getTimeDebt(time, frameTime);
  condition->removeReference();
  return debt;
}

void ProcessorManager::runProcessor(ProcessorComponent* processor, double time, double timeDebt) {
  runCallbacks(processor, time, timeDebt);
  for (ProcessorComponent* next = processor->getNextInChain(); next; next = next->getNextInChain())
    runCallbacks(next, time, timeDebt);
}

void ProcessorManager::runCallbacks(ProcessorComponent* processor, double time, double timeDebt) {
  ProcessorComponentCallbacks* callbacks = processor->acquireCallbacks();
  if (!callbacks) return;
  // One processor's failure must not stop the others, nor cost a pool worker.
  try {
    callbacks->execute(processor->getTriggerCollection(), time, timeDebt);
  } catch (const std::exception& exception) {
    Log::write(Log::ENTRY_TYPE_ERROR, "ProcessorManager: processor \"%s\" threw: %s\n", processor->getName().c_str(),
               exception.what());
  } catch (...) {
    Log::write(Log::ENTRY_TYPE_ERROR, "ProcessorManager: processor \"%s\" threw an unknown exception\n",
               processor->getName().c_str());
  }
  callbacks->removeReference();
}

void ProcessorManager::rearmProcessor(ProcessorComponent* processor, double time) {
  // Lock: arming lock.
  std::lock_guard<common::Mutex> arming(m_armingLock);
  processor->clearTriggerCollection();
  processor->setTriggered(false);
  if (processor->isZombie()) return;
  if (ProcessorArmingCondition* condition = processor->m_armingCondition) condition->arm(this, time);
}

}  // namespace engine
}  // namespace orvane
