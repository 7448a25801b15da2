#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <vector>

#include "net/MyThreadClass.h"

class CommunicationTask;

/// One of the manager's four worker threads: runs its pending tasks one after another, in
/// arrival order, and keeps them in its finished list until the manager collects them.
///
/// The pending list, the finished list and the busy flag are shared with the GL thread and
/// touched only under the worker's mutex; no other lock is taken while it is held.
class CommunicationWorker : public MyThreadClass {
  public:
    explicit CommunicationWorker(int slot);
    ~CommunicationWorker() override;

    int getSlot() const { return slot_; }

    /// Appends a task to the pending list and wakes the thread.
    void addTask(CommunicationTask* task);
    /// Moves every finished task, oldest first, to the end of out.
    void takeFinishedTasks(std::vector<CommunicationTask*>& out);
    /// Neither running a task nor holding pending ones.
    bool isFree();
    size_t getPendingCount();
    size_t getFinishedCount();

    /// Tells the thread to end: a running transfer is aborted, pending tasks are left
    /// unrun. Any thread may call it; it does not wait.
    void requestStop();
    /// Waits for the thread to end (after requestStop), then hands every task it still holds,
    /// pending or finished, to out.
    void stopAndTakeTasks(std::vector<CommunicationTask*>& out);

  protected:
    void InternalThreadEntry() override;

  private:
    const int slot_;
    // The task being run; touched by the worker thread only.
    CommunicationTask* currentTask_ = nullptr;
    bool busy_ = false;
    std::deque<CommunicationTask*> pending_;
    std::deque<CommunicationTask*> finished_;
    std::condition_variable wakeup_;
    // Read by the running task's transfer loop as well, hence atomic.
    std::atomic<bool> stop_{false};
    // libcurl multi handle (CURLM*) that runs every task of this worker, one at a time; it
    // keeps the connection and DNS caches between them. Used by the worker thread only.
    void* multi_ = nullptr;
};
