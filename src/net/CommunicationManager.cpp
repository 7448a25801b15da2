#include "net/CommunicationManager.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "engine/EngineLog.h"
#include "net/CommunicationTask.h"
#include "net/CommunicationWorker.h"
#include "net/FileCommunicationTask.h"
#include "net/JsonCommunicationTask.h"
#include "net/UploadCommunicationTask.h"

namespace {

// Set once the manager exists, so that shutdown() never creates one.
std::atomic<CommunicationManager*> g_manager{nullptr};
bool g_curl_ready = false;

void shutdownAtExit() {
    CommunicationManager::shutdown();
}

// libcurl's global set-up must happen once per process, before any other thread uses it.
// The exit handler is registered after it and after OpenSSL's own (the workers' AES needs
// OpenSSL): exit handlers and static destructors run in reverse order of registration, so
// the workers stop before either library, or any static built before the manager, is torn
// down. Statics built later go first; the workers touch none of them, and hosts call
// shutdown() before returning from main anyway.
bool curlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_crypto(0, nullptr);
        g_curl_ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        if (g_curl_ready && std::atexit(shutdownAtExit) != 0) {
            engine::engineLog("net: no exit handler; call CommunicationManager::shutdown()");
        }
    });
    return g_curl_ready;
}

}  // namespace

CommunicationManager* CommunicationManager::instance() {
    static CommunicationManager* manager = [] {
        auto* created = new CommunicationManager();
        g_manager = created;
        created->init();
        return created;
    }();
    return manager;
}

int CommunicationManager::init() {
    if (hasWorkers_) {
        return 1;
    }
    if (shutDown_) {
        return 0;
    }
    if (!curlGlobalInit()) {
        engine::engineLog("net: libcurl global initialisation failed; no HTTP workers");
        return 0;
    }
    for (int slot = 0; slot < kWorkerCount; ++slot) {
        workers_[slot] = new CommunicationWorker(slot);
        if (!workers_[slot]->StartInternalThread()) {
            engine::engineLog("net: worker %d: thread could not be started", slot);
        }
    }
    hasWorkers_ = true;
    return 1;
}

int CommunicationManager::queue(CommunicationTask* task) {
    if (task == nullptr) {
        return -1;
    }
    int id = task->getTaskID();
    if (!hasWorkers_) {
        engine::engineLog("net: task %d: dropped, no HTTP workers", id);
        delete task;
        return id;
    }
    int slot = task->getWorkerSlot();
    slot = slot < 0 ? 0 : (slot >= kWorkerCount ? kWorkerCount - 1 : slot);
    task->setWorkerSlot(slot);
    tasks_[id] = task;
    workers_[slot]->addTask(task);
    return id;
}

void CommunicationManager::addTask(CommunicationTask* task) {
    queue(task);
}

int CommunicationManager::addJsonTask(const char* body, const char* url, int slot) {
    return addJsonTaskWithTimeout(body, url, -1, slot, true);
}

int CommunicationManager::addJsonTaskWithTimeout(const char* body, const char* url, int timeout,
                                                 int slot, bool encrypt) {
    auto* task = new JsonCommunicationTask(body, url, encrypt);
    task->setWorkerSlot(slot);
    if (timeout >= 0) {
        task->setTimeout(timeout);
    }
    return queue(task);
}

int CommunicationManager::addFileTask(const char* path, const char* url, int slot) {
    auto* task = new FileCommunicationTask(path, url);
    task->setWorkerSlot(slot);
    return queue(task);
}

void CommunicationManager::uploadFile(const char* path, const char* url) {
    queue(new UploadCommunicationTask(path, url));
}

int CommunicationManager::getFreeWorkerID() {
    if (!hasWorkers_) {
        return -1;
    }
    for (int slot = 0; slot < kWorkerCount; ++slot) {
        if (workers_[slot]->isFree()) {
            return slot;
        }
    }
    return -1;
}

int CommunicationManager::getFinishedTaskID() {
    if (hasWorkers_) {
        std::vector<CommunicationTask*> finished;
        for (int slot = 0; slot < kWorkerCount; ++slot) {
            finished.clear();
            workers_[slot]->takeFinishedTasks(finished);
            for (CommunicationTask* task : finished) {
                task->setCollected();
                if (task->isDiscard()) {
                    tasks_.erase(task->getTaskID());
                    delete task;
                } else {
                    finishedIds_.push_back(task->getTaskID());
                }
            }
        }
    }
    // Identifiers of tasks removed before they were handed out are dropped here; identifiers
    // are never reused, so a dropped one cannot stand for a newer task.
    while (!finishedIds_.empty()) {
        int id = finishedIds_.front();
        finishedIds_.pop_front();
        if (tasks_.count(id) != 0) {
            return id;
        }
    }
    return -1;
}

CommunicationTask* CommunicationManager::getTask(int id) {
    auto it = tasks_.find(id);
    return it != tasks_.end() ? it->second : nullptr;
}

CommunicationWorker* CommunicationManager::getWorker(int slot) {
    return hasWorkers_ && slot >= 0 && slot < kWorkerCount ? workers_[slot] : nullptr;
}

// A task's results belong to its worker until the manager has collected it; before that
// they read as "no result yet".
int CommunicationManager::getFinishedTaskStatus(int id) {
    CommunicationTask* task = getTask(id);
    return task != nullptr && task->isCollected() ? task->getStatus() : -1;
}

const char* CommunicationManager::getJsonTaskResponse(int id) {
    auto* task = dynamic_cast<JsonCommunicationTask*>(getTask(id));
    return task != nullptr && task->isCollected() ? task->getResponse() : nullptr;
}

const char* CommunicationManager::getTaskCURLErrorMessage(int id) {
    CommunicationTask* task = getTask(id);
    if (task == nullptr) {
        return nullptr;
    }
    return task->isCollected() ? task->getErrorMessage() : "";
}

void CommunicationManager::removeFinishedTask(int id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) {
        return;
    }
    CommunicationTask* task = it->second;
    tasks_.erase(it);
    if (task->isCollected()) {
        // A queued identifier of it is skipped by getFinishedTaskID.
        delete task;
    } else {
        // Still pending or running on its worker: deleting it now would pull it from under
        // the worker, so it is dropped as soon as it has finished instead.
        task->setDiscard(true);
    }
}

void CommunicationManager::shutdown() {
    CommunicationManager* manager = g_manager.load();
    if (manager != nullptr) {
        manager->stop();
    }
}

void CommunicationManager::stop() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    if (!hasWorkers_) {
        return;
    }
    hasWorkers_ = false;
    // All four are told first, so their transfers end together rather than one by one.
    for (CommunicationWorker* worker : workers_) {
        worker->requestStop();
    }
    // A task sits in the table, in its worker's lists, or in both; each is deleted once.
    std::set<CommunicationTask*> tasks;
    std::vector<CommunicationTask*> held;
    for (CommunicationWorker*& worker : workers_) {
        held.clear();
        worker->stopAndTakeTasks(held);
        tasks.insert(held.begin(), held.end());
        delete worker;
        worker = nullptr;
    }
    for (const auto& entry : tasks_) {
        tasks.insert(entry.second);
    }
    for (CommunicationTask* task : tasks) {
        delete task;
    }
    tasks_.clear();
    finishedIds_.clear();
    if (g_curl_ready) {
        curl_global_cleanup();
        g_curl_ready = false;
    }
}
