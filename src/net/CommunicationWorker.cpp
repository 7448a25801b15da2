#include "net/CommunicationWorker.h"

#include <curl/curl.h>

#include <cstdio>

#include "net/CommunicationTask.h"

// Without a multi handle (out of memory) each task runs on its own.
CommunicationWorker::CommunicationWorker(int slot) : slot_(slot), multi_(curl_multi_init()) {}

CommunicationWorker::~CommunicationWorker() {
    // The manager stops and joins the thread first (stopAndTakeTasks); what is left here
    // belongs to nobody else.
    requestStop();
    JoinInternalThread();
    for (CommunicationTask* task : pending_) {
        delete task;
    }
    for (CommunicationTask* task : finished_) {
        delete task;
    }
    if (multi_ != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

void CommunicationWorker::addTask(CommunicationTask* task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(task);
    }
    wakeup_.notify_one();
}

void CommunicationWorker::takeFinishedTasks(std::vector<CommunicationTask*>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), finished_.begin(), finished_.end());
    finished_.clear();
}

bool CommunicationWorker::isFree() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !busy_ && pending_.empty();
}

size_t CommunicationWorker::getPendingCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

size_t CommunicationWorker::getFinishedCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_.size();
}

void CommunicationWorker::requestStop() {
    {
        // Set under the mutex so that a thread about to wait cannot miss it.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wakeup_.notify_one();
    if (multi_ != nullptr) {
        // Ends a transfer's wait for its sockets at once.
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
}

void CommunicationWorker::stopAndTakeTasks(std::vector<CommunicationTask*>& out) {
    requestStop();
    JoinInternalThread();
    std::lock_guard<std::mutex> lock(mutex_);
    out.insert(out.end(), pending_.begin(), pending_.end());
    out.insert(out.end(), finished_.begin(), finished_.end());
    pending_.clear();
    finished_.clear();
}

void CommunicationWorker::InternalThreadEntry() {
    for (;;) {
        currentTask_ = nullptr;
        {
            // Idle until a task arrives; busy stays set from the end of one task until this
            // pass finds the list empty.
            std::unique_lock<std::mutex> lock(mutex_);
            if (pending_.empty() && !stop_) {
                busy_ = false;
                wakeup_.wait(lock, [this] { return !pending_.empty() || stop_; });
            }
            if (stop_) {
                busy_ = false;
                return;
            }
            currentTask_ = pending_.front();
            pending_.pop_front();
            busy_ = true;
        }
        CommunicationTask* task = currentTask_;
        std::printf("worker[%d] task[%d] begin\n", task->getWorkerSlot(), task->getTaskID());
        task->setTransferDriver(multi_, &stop_);
        task->begin();
        task->setTransferDriver(nullptr, nullptr);
        std::printf("worker[%d] task[%d] finished\n", task->getWorkerSlot(), task->getTaskID());
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.push_back(task);
    }
}
