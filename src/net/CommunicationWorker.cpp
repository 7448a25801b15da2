#include "net/CommunicationWorker.h"

#include <curl/curl.h>

#include <cstdio>

#include "net/CommunicationTask.h"

// Without a multi handle (out of memory) each task runs on its own.
CommunicationWorker::CommunicationWorker(int slot) : m_slot(slot), m_multi(curl_multi_init()) {}

CommunicationWorker::~CommunicationWorker() {
    // Workers live as long as the process; this runs only for one whose thread never started.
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

void CommunicationWorker::InternalThreadEntry() {
    for (;;) {
        m_current_task = nullptr;
        {
            // Idle until a task arrives; busy stays set from the end of one task until this
            // pass finds the list empty.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_pending.empty()) {
                m_busy = false;
                m_wakeup.wait(lock, [this] { return !m_pending.empty(); });
            }
            m_current_task = m_pending.front();
            m_pending.pop_front();
            m_busy = true;
        }
        CommunicationTask* task = m_current_task;
        std::printf("worker[%d] task[%d] begin\n", task->getWorkerSlot(), task->getTaskID());
        task->setTransferDriver(m_multi);
        task->begin();
        task->setTransferDriver(nullptr);
        std::printf("worker[%d] task[%d] finished\n", task->getWorkerSlot(), task->getTaskID());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.push_back(task);
    }
}
