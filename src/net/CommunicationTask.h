#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>

/// One HTTP request with everything a worker needs to run it (see CommunicationManager).
///
/// Built on the GL thread, run once by begin() on a worker thread, then read and deleted on
/// the GL thread after the manager has reported it finished. Every transfer uses its own
/// libcurl easy handle, created by prepare() and released by perform().
class CommunicationTask {
  public:
    /// Result codes: the transfer completed (whatever the HTTP status), it could not be set
    /// up, or libcurl reported the error code added to kStatusCurlBase.
    enum { kStatusDone = 0, kStatusSetupFailed = 1, kStatusCurlBase = 3000 };
    enum { kDefaultTimeoutMs = 30000, kErrorBufferSize = 256 };

    explicit CommunicationTask(const char* url);
    virtual ~CommunicationTask();
    CommunicationTask(const CommunicationTask&) = delete;
    CommunicationTask& operator=(const CommunicationTask&) = delete;

    /// Runs the transfer (blocking); returns the status.
    virtual int begin() = 0;
    /// Consumes received body bytes; returns how many were taken (fewer aborts the transfer).
    virtual size_t write_data(const char* data, size_t length) = 0;

    /// A malloc'ed copy of text; null for null.
    static char* allocBuffer(const char* text);

    int getTaskID() const { return id_; }
    int getWorkerSlot() const { return workerSlot_; }
    void setWorkerSlot(int slot) { workerSlot_ = slot; }
    /// A discarded task is deleted by the manager as soon as it has finished, unreported.
    bool isDiscard() const { return discard_; }
    void setDiscard(bool discard) { discard_ = discard; }
    const char* getURL() const { return url_; }
    int getStatus() const { return status_; }
    int getTimeout() const { return timeout_; }
    void setTimeout(int milliseconds) { timeout_ = milliseconds; }
    /// libcurl's message for a failed transfer; "" when none.
    const char* getErrorMessage() const { return errorBuffer_ != nullptr ? errorBuffer_ : ""; }

    /// Called by the header callbacks with every reply header line: a status line opens a
    /// header block, an empty line completes it.
    void noteHeaderLine(const char* line, size_t length);

    /// libcurl multi handle of the worker that runs this task: it drives the transfer and
    /// keeps the connection and DNS caches from one task to the next. Null runs the transfer
    /// on its own. stop, when given, aborts the transfer once it reads true (the worker is
    /// shutting down). Set by the worker before begin().
    void setTransferDriver(void* multi, const std::atomic<bool>* stop) {
        multi_ = multi;
        stop_ = stop;
    }
    /// True once the worker running the task has been asked to stop.
    bool stopRequested() const { return stop_ != nullptr && stop_->load(); }

    /// True once the transfer has run past its time-out, counted from prepare(); the transfer
    /// then ends as timed out, whether or not libcurl's own timer has fired (a socket that
    /// never runs dry may keep it from doing so). Worker thread.
    bool deadlinePassed();

    /// Set by the manager (GL thread) once it has collected the task from its worker.
    bool isCollected() const { return collected_; }
    void setCollected() { collected_ = true; }

    /// The last identifier handed out; the next task gets one more.
    static std::atomic<int> m_total_id;

  protected:
    /// Creates the transfer handle and sets the options every kind shares. False (status 1)
    /// when no handle can be created.
    bool prepare();
    /// Runs the transfer and releases the handle; sets and returns the status.
    int perform();
    /// Releases the handle without running it (a set-up step after prepare() failed).
    void abandon();
    /// Installs the header callback that lets perform() see whether the reply's header block
    /// arrived whole.
    void watchHeaders();
    /// Installs a body callback that drops the reply: without one libcurl writes it to the
    /// process's standard output.
    void discardBody();

    void* curl_ = nullptr;  // CURL*, kept opaque so the header needs no libcurl
    int id_;
    int workerSlot_ = 0;
    bool discard_ = false;
    char* url_;
    int status_ = kStatusDone;
    int timeout_ = kDefaultTimeoutMs;
    char* errorBuffer_;
    void* multi_ = nullptr;  // CURLM*
    const std::atomic<bool>* stop_ = nullptr;
    bool collected_ = false;
    bool watchHeaders_ = false;
    bool headersComplete_ = false;
    bool hasDeadline_ = false;
    bool deadlinePassed_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

/// libcurl body callback: hands size * count bytes to the task's write_data.
size_t g_write_data(char* data, size_t size, size_t count, void* task);
