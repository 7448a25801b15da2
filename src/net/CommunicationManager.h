#pragma once

#include <deque>
#include <map>

class CommunicationTask;
class CommunicationWorker;

/// All HTTP traffic: tasks are queued to one of four worker threads (slots 0 to 3) and their
/// completion is found by polling, typically once per frame. Nothing calls back.
///
/// Every operation runs on the GL thread. The manager owns every task in its table; a
/// script removes a task once it has read its results.
class CommunicationManager {
  public:
    static const int kWorkerCount = 4;

    /// The manager; the first call creates it and runs init().
    static CommunicationManager* instance();

    /// Initialises libcurl and starts the workers. 1, or 0 when libcurl's global set-up
    /// fails (or the manager was shut down); the manager then has no workers and drops every
    /// task added to it.
    int init();

    /// Stops the workers for good: running transfers are aborted, the threads are joined,
    /// every task still held is deleted (nothing is reported), and libcurl's global state is
    /// released. The manager then drops every task added to it, as one without workers does.
    /// Hosts call it before the process ends; it also runs at exit, before the state the
    /// workers use is torn down. GL thread; does nothing when there is no manager or it was
    /// already shut down.
    static void shutdown();

    /// Queues a task built by the caller and takes ownership of it. The worker slot is
    /// clamped to 0..3.
    void addTask(CommunicationTask* task);
    /// addJsonTaskWithTimeout(body, url, -1, slot, true).
    int addJsonTask(const char* body, const char* url, int slot = 0);
    /// Queues a JSON post; a time-out >= 0 (milliseconds) replaces the default. Returns the
    /// task's identifier.
    int addJsonTaskWithTimeout(const char* body, const char* url, int timeout = -1, int slot = 0,
                               bool encrypt = true);
    /// Queues a download of url into path. Returns the task's identifier.
    int addFileTask(const char* path, const char* url, int slot = 1);
    /// Queues an upload of the file at path (slot 2).
    void uploadFile(const char* path, const char* url);

    /// The lowest slot whose worker neither runs nor holds a task; -1 when there is none.
    int getFreeWorkerID();
    /// One finished task's identifier, or -1: collects the workers' finished lists in slot
    /// order (deleting discarded tasks), then hands out the oldest collected identifier.
    int getFinishedTaskID();
    /// The results of a task. Until getFinishedTaskID has collected the task they read as
    /// "none yet" (-1, null, "") because its worker may still be writing them.
    ///
    /// The task's status; -1 for an identifier not in the table.
    int getFinishedTaskStatus(int id);
    /// A JSON task's reply text; null when there is no such JSON task or nothing arrived.
    const char* getJsonTaskResponse(int id);
    /// libcurl's message for the task ("" when none); null for an identifier not in the table.
    const char* getTaskCURLErrorMessage(int id);
    /// Removes the task from the table and deletes it; unknown identifiers are ignored. A task
    /// that has not finished yet leaves the table at once and is deleted when it finishes.
    void removeFinishedTask(int id);

    /// The task with that identifier, still owned by the manager; null when not in the table.
    CommunicationTask* getTask(int id);
    /// The worker of a slot; null outside 0..3 or when there are no workers.
    CommunicationWorker* getWorker(int slot);

  private:
    CommunicationManager() = default;
    ~CommunicationManager() = default;
    CommunicationManager(const CommunicationManager&) = delete;
    CommunicationManager& operator=(const CommunicationManager&) = delete;

    int queue(CommunicationTask* task);
    void stop();

    CommunicationWorker* workers_[kWorkerCount] = {};
    std::map<int, CommunicationTask*> tasks_;
    std::deque<int> finishedIds_;
    bool hasWorkers_ = false;
    bool shutDown_ = false;
};
