/*
 * Runs an object's InternalThreadEntry() on a pthread; threadStarted_ makes a repeated start or
 * join harmless, and after a join the object can be started again.
 */
#include "net/MyThreadClass.h"

bool MyThreadClass::StartInternalThread() {
    if (threadStarted_) {
        return true;
    }
    threadStarted_ = pthread_create(&thread_, nullptr, InternalThreadEntryFunc, this) == 0;
    return threadStarted_;
}

void MyThreadClass::JoinInternalThread() {
    if (threadStarted_) {
        pthread_join(thread_, nullptr);
        threadStarted_ = false;
    }
}

void* MyThreadClass::InternalThreadEntryFunc(void* object) {
    static_cast<MyThreadClass*>(object)->InternalThreadEntry();
    return nullptr;
}
