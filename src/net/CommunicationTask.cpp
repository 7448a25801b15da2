/*
 * Runs one HTTP request on a libcurl easy handle and reduces its outcome to a status number and a
 * message. A derived task calls prepare(), adds its own options and callbacks, then calls
 * perform(), which drives the transfer, releases the handle and sets the status. With a multi
 * handle the transfer runs in driveTransfer's loop, otherwise in curl_easy_perform. The progress
 * and header callbacks receive the task itself and leave flags in it, which perform() reads
 * afterwards to tell a shutdown, a passed deadline and a cut-off reply apart.
 */
#include "net/CommunicationTask.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/EngineLog.h"

std::atomic<int> CommunicationTask::m_total_id{0};

// fetch_add returns the value before the addition, so the first task gets 0 + 1 = 1. The error
// buffer starts zeroed and therefore reads as "" until something is written.
CommunicationTask::CommunicationTask(const char* url)
    : id_(m_total_id.fetch_add(1) + 1),
      url_(allocBuffer(url)),
      errorBuffer_(static_cast<char*>(std::calloc(kErrorBufferSize, 1))) {}

CommunicationTask::~CommunicationTask() {
    // Matters for a task deleted between prepare() and perform(); after perform() the handle is
    // already null and this does nothing.
    abandon();
    std::free(url_);
    std::free(errorBuffer_);
}

char* CommunicationTask::allocBuffer(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

bool CommunicationTask::prepare() {
    // Without an error buffer no handle is created, so perform() can write its messages without a
    // null check.
    CURL* curl = errorBuffer_ != nullptr ? curl_easy_init() : nullptr;
    if (curl == nullptr) {
        status_ = kStatusSetupFailed;
        return false;
    }
    curl_ = curl;
    curl_easy_setopt(curl, CURLOPT_URL, url_);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_));
    // Keeps libcurl from using signals for its time-outs, which is unsuitable in a process with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    // A time-out of 0 means no limit to libcurl, so it sets no deadline here either.
    hasDeadline_ = timeout_ > 0;
    deadlinePassed_ = false;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_);
    return true;
}

// Once true, the answer stays true until the next prepare(), so perform() can still see that a
// callback noticed the deadline.
bool CommunicationTask::deadlinePassed() {
    if (!deadlinePassed_ && hasDeadline_ && std::chrono::steady_clock::now() >= deadline_) {
        deadlinePassed_ = true;
    }
    return deadlinePassed_;
}

namespace {

const char kStoppedMessage[] = "Transfer aborted: the HTTP workers are shutting down";

// The transfer on the worker's multi handle, as curl_easy_perform runs it on a private one
// it builds and tears down every time (a socket pair and a dozen system calls per task).
// The worker's stop request wakes the wait and ends it.
CURLcode driveTransfer(CURLM* multi, CURL* curl, const std::atomic<bool>* stop) {
    CURLMcode added = curl_multi_add_handle(multi, curl);
    if (added != CURLM_OK) {
        return added == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_OK;
    for (;;) {
        if (stop != nullptr && stop->load()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK && running == 0) {
            int queued = 0;
            // Stands when the transfer is over but no completion message for this handle turns up,
            // so that case never counts as success.
            code = CURLE_RECV_ERROR;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) {
                    code = msg->data.result;
                }
            }
            break;
        }
        // The wait ends early at libcurl's own next timer (time-outs included).
        if (mc == CURLM_OK) {
            mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        if (mc != CURLM_OK) {
            code = mc == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
            break;
        }
    }
    // The easy handle must leave the multi handle before abandon() cleans it up; every exit from
    // the loop passes here.
    curl_multi_remove_handle(multi, curl);
    return code;
}

// libcurl's progress callback, called at least once a second: ends a transfer past its
// deadline, and without a multi handle (which the stop request wakes) a stopped worker's.
int abortWhenStoppedOrLate(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    auto* task = static_cast<CommunicationTask*>(data);
    return (task->stopRequested() || task->deadlinePassed()) ? 1 : 0;
}

}  // namespace

int CommunicationTask::perform() {
    CURL* curl = static_cast<CURL*>(curl_);
    CURLcode code;
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStoppedOrLate);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // libcurl leaves the progress callback uncalled unless this option is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (multi_ != nullptr) {
        code = driveTransfer(static_cast<CURLM*>(multi_), curl, stop_);
    } else {
        code = curl_easy_perform(curl);
    }
    abandon();
    // Tested before the deadline, so a transfer that is both stopped and late is reported as
    // stopped.
    if (code == CURLE_ABORTED_BY_CALLBACK && stopRequested()) {
        std::snprintf(errorBuffer_, kErrorBufferSize, "%s", kStoppedMessage);
    } else if (deadlinePassed_ &&
               (code == CURLE_ABORTED_BY_CALLBACK || code == CURLE_WRITE_ERROR)) {
        // Ended by the deadline from a callback: the time-out it stands for.
        code = CURLE_OPERATION_TIMEDOUT;
        std::snprintf(errorBuffer_, kErrorBufferSize,
                      "Operation timed out: no reply within the task's %d ms", timeout_);
    }
    if (code == CURLE_OPERATION_TIMEDOUT) {
        engine::engineLog("net: task %d: %s: no whole reply within %d ms, transfer ended", id_,
                          url_, timeout_);
    }
    // libcurl accepts a reply whose connection closed inside the header block; that reply
    // is cut off, not complete.
    if (code == CURLE_OK && watchHeaders_ && !headersComplete_) {
        code = CURLE_PARTIAL_FILE;
        std::snprintf(errorBuffer_, kErrorBufferSize,
                      "Connection closed before the end of the response headers");
    }
    // For example, a time-out is libcurl code 28 and gives 3028.
    status_ = code == CURLE_OK ? kStatusDone : kStatusCurlBase + static_cast<int>(code);
    return status_;
}

namespace {

size_t noteHeader(char* line, size_t size, size_t count, void* task) {
    static_cast<CommunicationTask*>(task)->noteHeaderLine(line, size * count);
    return size * count;
}

size_t dropBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

}  // namespace

void CommunicationTask::watchHeaders() {
    watchHeaders_ = true;
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_HEADERFUNCTION, noteHeader);
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_HEADERDATA, this);
}

void CommunicationTask::discardBody() {
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_WRITEFUNCTION, dropBody);
    curl_easy_setopt(static_cast<CURL*>(curl_), CURLOPT_WRITEDATA, nullptr);
}

void CommunicationTask::noteHeaderLine(const char* line, size_t length) {
    if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0) {
        // A reply may carry several header blocks, such as 100 Continue before 200, so each status
        // line resets the flag and the last block decides.
        headersComplete_ = false;
    } else if ((length == 2 && line[0] == '\r' && line[1] == '\n') ||
               (length == 1 && line[0] == '\n')) {
        headersComplete_ = true;
    }
}

void CommunicationTask::abandon() {
    if (curl_ != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(curl_));
        curl_ = nullptr;
    }
}

size_t g_write_data(char* data, size_t size, size_t count, void* task) {
    // A count smaller than size * count makes libcurl end the transfer with CURLE_WRITE_ERROR.
    return static_cast<CommunicationTask*>(task)->write_data(data, size * count);
}
