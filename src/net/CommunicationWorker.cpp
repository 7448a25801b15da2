#include "net/CommunicationWorker.h"

#include <curl/curl.h>

#include <cstdio>

#include "net/CommunicationTask.h"

// Without a multi handle (out of memory) each task runs on its own.
CommunicationWorker::CommunicationWorker(int slot) : m_slot(slot), m_multi(curl_multi_init()) {}

CommunicationWorker::~CommunicationWorker() {
    // The manager stops and joins the thread first (stopAndTakeTasks); what is left here
    // belongs to nobody else.
    requestStop();
    JoinInternalThread();
    for (CommunicationTask* task : m_pending) {
        delete task;
    }
    for (CommunicationTask* task : m_finished) {
        delete task;
    }
    if (m_multi != nullptr) {
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
    }
}

void CommunicationWorker::addTask(CommunicationTask* task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(task);
    }
    m_wakeup.notify_one();
}

void CommunicationWorker::takeFinishedTasks(std::vector<CommunicationTask*>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    out.insert(out.end(), m_finished.begin(), m_finished.end());
    m_finished.clear();
}

bool CommunicationWorker::isFree() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_busy && m_pending.empty();
}

size_t CommunicationWorker::getPendingCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

size_t CommunicationWorker::getFinishedCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished.size();
}

void CommunicationWorker::requestStop() {
    {
        // Set under the mutex so that a thread about to wait cannot miss it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wakeup.notify_one();
    if (m_multi != nullptr) {
        // Ends a transfer's wait for its sockets at once.
        curl_multi_wakeup(static_cast<CURLM*>(m_multi));
    }
}

void CommunicationWorker::stopAndTakeTasks(std::vector<CommunicationTask*>& out) {
    requestStop();
    JoinInternalThread();
    std::lock_guard<std::mutex> lock(m_mutex);
    out.insert(out.end(), m_pending.begin(), m_pending.end());
    out.insert(out.end(), m_finished.begin(), m_finished.end());
    m_pending.clear();
    m_finished.clear();
}

void CommunicationWorker::InternalThreadEntry() {
    for (;;) {
        m_current_task = nullptr;
        {
            // Idle until a task arrives; busy stays set from the end of one task until this
            // pass finds the list empty.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_pending.empty() && !m_stop) {
                m_busy = false;
                m_wakeup.wait(lock, [this] { return !m_pending.empty() || m_stop; });
            }
            if (m_stop) {
                m_busy = false;
                return;
            }
            m_current_task = m_pending.front();
            m_pending.pop_front();
            m_busy = true;
        }
        CommunicationTask* task = m_current_task;
        std::printf("worker[%d] task[%d] begin\n", task->getWorkerSlot(), task->getTaskID());
        task->setTransferDriver(m_multi, &m_stop);
        task->begin();
        task->setTransferDriver(nullptr, nullptr);
        std::printf("worker[%d] task[%d] finished\n", task->getWorkerSlot(), task->getTaskID());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.push_back(task);
    }
}
