// A host that ends while its HTTP workers are in the middle of transfers. Run by
// exit_test.cpp as its own process:
//
//   net_exit_child BASE_URL GATE SCRATCH_DIR HOW
//
// It queues a held JSON post on slot 0 (plus one waiting behind it), a held download on slot
// 1, a held discarded form post on slot 2 (the shape of a script error's report), and on
// slot 3 a run of quick JSON posts followed by a slow one; it waits until the server holds
// the three gated ones and slot 3 has finished a quick one, then ends the way HOW says:
//   return    returns 0 from main
//   exit      calls exit(3)
//   shutdown  calls CommunicationManager::shutdown(), checks that the manager then refuses
//             work cleanly, and returns 0
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/AppInformation.h"
#include "net/CommunicationManager.h"
#include "net/PostCommunicationTask.h"

namespace {

const int kQuickTasks = 400;

// The server's count of requests waiting at the gate; -1 when it cannot be asked.
int heldAt(const std::string& base, const std::string& gate) {
    std::string body;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        return -1;
    }
    std::string url = base + "/held?gate=" + gate;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
            static_cast<std::string*>(out)->append(data, size * count);
            return size * count;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? std::atoi(body.c_str()) : -1;
}

int fail(const char* what) {
    std::fprintf(stderr, "net_exit_child: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        return fail("usage: net_exit_child BASE_URL GATE SCRATCH_DIR return|exit|shutdown");
    }
    const std::string base = argv[1];
    const std::string gate = argv[2];
    const std::string scratch = argv[3];
    const std::string how = argv[4];

    // The JSON posts go out encrypted, so the workers read the key rows while in flight.
    AppInformation* info = AppInformation::getInstance();
    info->zr_zip_support = true;
    info->zr_enc_support = true;
    info->epush = true;
    info->setValue("zr-agent", "zr-exit-child/1");

    CommunicationManager* manager = CommunicationManager::instance();
    if (manager->getWorker(0) == nullptr) {
        return fail("no HTTP workers");
    }
    const std::string held = base + "/api?reply=ok&gate=" + gate;
    manager->addJsonTaskWithTimeout("{\"held\":0}", held.c_str(), 120000, 0);
    manager->addJsonTaskWithTimeout("{\"behind\":0}", held.c_str(), 120000, 0);
    manager->addFileTask((scratch + "/download").c_str(), (held + "&kind=file").c_str(), 1);
    auto* report = new PostCommunicationTask((held + "&kind=report").c_str());
    report->addField("function_name", "update");
    report->addField("error_message", "attempt to index a nil value");
    report->setDiscard(true);
    report->setTimeout(120000);
    manager->addTask(report);
    // Slot 3 keeps busy: a run of quick replies, compressed and encrypted, so that its worker
    // is inflating and decrypting when the process ends, then a slow one.
    const std::string sealed = base + "/api?reply=echo&zip=1&enc=1";
    for (int i = 0; i < kQuickTasks; ++i) {
        manager->addJsonTask("{\"quick\":3}", sealed.c_str(), 3);
    }
    manager->addJsonTaskWithTimeout("{\"slow\":3}", (base + "/api?reply=ok&delay=120000").c_str(),
                                    120000, 3);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (heldAt(base, gate) < 3) {
        if (std::chrono::steady_clock::now() > deadline) {
            return fail("the server never held the three requests");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Slot 3 holds nothing at the gate: one of its quick replies coming back shows that its
    // worker is running too (it then goes on through the rest and the slow one).
    while (manager->getFinishedTaskID() == -1) {
        if (std::chrono::steady_clock::now() > deadline) {
            return fail("slot 3 never finished a task");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::fprintf(stderr, "net_exit_child: in flight, ending by %s\n", how.c_str());

    if (how == "exit") {
        std::exit(3);
    }
    if (how == "shutdown") {
        CommunicationManager::shutdown();
        CommunicationManager::shutdown();  // a second call does nothing
        if (manager->getWorker(0) != nullptr || manager->getFreeWorkerID() != -1) {
            return fail("workers still there after shutdown");
        }
        // Work added after the shutdown is refused, not run and not leaked.
        manager->addJsonTask("{}", held.c_str());
        if (manager->getFinishedTaskID() != -1) {
            return fail("a task was reported after shutdown");
        }
        std::fprintf(stderr, "net_exit_child: shut down\n");
    }
    return 0;
}
