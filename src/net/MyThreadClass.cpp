#include "net/MyThreadClass.h"

bool MyThreadClass::StartInternalThread() {
    if (m_thread_started) {
        return true;
    }
    m_thread_started = pthread_create(&m_thread, nullptr, InternalThreadEntryFunc, this) == 0;
    return m_thread_started;
}

void MyThreadClass::JoinInternalThread() {
    if (m_thread_started) {
        pthread_join(m_thread, nullptr);
        m_thread_started = false;
    }
}

void* MyThreadClass::InternalThreadEntryFunc(void* object) {
    static_cast<MyThreadClass*>(object)->InternalThreadEntry();
    return nullptr;
}
