#pragma once

#include <pthread.h>

#include <mutex>

/// Base of the program's thread objects: a thread handle, one mutex and the thread body.
class MyThreadClass {
  public:
    MyThreadClass() = default;
    virtual ~MyThreadClass() = default;
    MyThreadClass(const MyThreadClass&) = delete;
    MyThreadClass& operator=(const MyThreadClass&) = delete;

    /// Starts the thread on InternalThreadEntryFunc; false when it cannot be started.
    bool StartInternalThread();
    bool hasInternalThread() const { return threadStarted_; }
    /// Waits for a started thread to end; the body must have been told to return. Nothing
    /// happens when no thread runs.
    void JoinInternalThread();

    /// Thread start routine: runs object->InternalThreadEntry() and returns 0.
    static void* InternalThreadEntryFunc(void* object);

  protected:
    /// The thread body.
    virtual void InternalThreadEntry() = 0;

    pthread_t thread_{};
    std::mutex mutex_;

  private:
    bool threadStarted_ = false;
};
