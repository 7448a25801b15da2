/*
 * Runs one process-wide socket channel, serviced either by its own thread or by a caller polling
 * runWithOutThread(). The transport handlers don't call scripts; they append records to a queue
 * guarded by the thread object's mutex, and getFirstMessageInLua() takes them out oldest first. A
 * finished service thread is joined before the next connection starts, and the atomic flags tell
 * the polling side when to keep its hands off the transport.
 */
#include "net/ZrSocketClient.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "net/SocketMessage.h"

namespace {

ZrSocketClient* g_instance = nullptr;

}  // namespace

ZrSocketClient::ZrSocketClient() : thread_(this) {}

ZrSocketClient* ZrSocketClient::getInstance() {
    if (g_instance == nullptr) {
        // The libraries' global state exists before the exit handler is registered, so that
        // the handler, which stops the thread using them, runs before their own clean-ups.
        globalInit();
        g_instance = new ZrSocketClient();
        std::atexit(shutdown);
    }
    return g_instance;
}

void ZrSocketClient::shutdown() {
    if (g_instance != nullptr) {
        g_instance->close();
        g_instance->reapThread();
    }
}

void ZrSocketClient::init(const char* handshakeUrl, const char* host, int port,
                          const char* pathPrefix) {
    if (isConnected()) {
        close();
    }
    // The join waits for the service loop to end, so it comes after close(); the parameters may
    // only change once no thread is using them.
    reapThread();
    setConnectionParameters(handshakeUrl, host, port, pathPrefix);
}

int ZrSocketClient::connect() {
    if (!isCanConnect()) {
        return 0;
    }
    reapThread();
    hasConnected_ = true;
    // A negative result left from the previous connection would make runWithOutThread() refuse to
    // service this one.
    lastServiceResult_ = 0;
    return SioClient::connect();
}

void ZrSocketClient::connectByThread(int waitMs) {
    // Stored before the early returns, so calling this again while the thread runs changes the
    // wait of its next round.
    serviceWait_ = waitMs;
    if (threadRunning_.load() && isConnected()) {
        return;
    }
    if (!isCanConnect()) {
        return;  // connected without the thread: this thread services it
    }
    reapThread();
    hasConnected_ = true;
    lastServiceResult_ = 0;
    // Done here rather than on the new thread: the state is 4 once this returns, and a close()
    // that follows is not wiped by the clearing of the close request.
    beginConnect();
    // Set before the start, because a thread that ends quickly clears the flag itself and a later
    // store would leave it true.
    threadRunning_ = true;
    if (!thread_.StartInternalThread()) {
        threadRunning_ = false;
        failHandshake("socket service thread not started");
    }
}

void ZrSocketClient::runServiceThread() {
    runConnect();
    while (lastServiceResult_.load() >= 0 && hasTransport() && getState() > kStateClosed) {
        int wait = serviceWait_.load();
        // libwebsockets waits for traffic (or a wake-up) whatever the wait; only a poll
        // returns at once, and must not spin.
        if (wait < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int result = service(wait);
        lastServiceResult_ = result;
    }
    // Also reached when runConnect() fails, and kept on this thread because it is the connecting
    // one. The flag is cleared last, so pollers stay away until the transport is gone.
    closeTransport();
    threadRunning_ = false;
}

// Blocks until runServiceThread() returns; does nothing when there is no thread to join.
void ZrSocketClient::reapThread() {
    if (thread_.hasInternalThread()) {
        thread_.JoinInternalThread();
    }
}

int ZrSocketClient::runWithOutThread() {
    // The thread flag is tested first, so the transport is not looked at while the service thread
    // owns it.
    if (threadRunning_.load() || lastServiceResult_.load() < 0 || !hasTransport() ||
        getState() <= kStateClosed) {
        return 0;
    }
    // A frame must not wait for traffic: libwebsockets would sleep until some arrived.
    lastServiceResult_ = service(-1);
    return 1;
}

void ZrSocketClient::close() {
    if (isClosed()) {
        return;
    }
    SioClient::close();
}

SocketMessage* ZrSocketClient::getFirstMessageInLua() {
    Record record;
    {
        // The lock covers only the removal; the script object is built after it, without holding
        // up the handlers.
        std::lock_guard<std::mutex> lock(thread_.mutex());
        if (messages_.empty()) {
            return nullptr;
        }
        record = std::move(messages_.front());
        messages_.pop_front();
    }
    auto* message = new SocketMessage(record.kind, std::move(record.text));
    message->hasValue = true;
    message->autorelease();
    return message;
}

size_t ZrSocketClient::getMessageCount() {
    std::lock_guard<std::mutex> lock(thread_.mutex());
    return messages_.size();
}

void ZrSocketClient::addLuaCallback(int target, int function) {
    luaTarget_ = target;
    luaFunction_ = function;
}

void ZrSocketClient::pushMessage(int kind, const char* text, size_t length) {
    // Copies up to the first zero byte or length, whichever comes first, so text needs no
    // terminator: 5 bytes "ab\0cd" are queued as "ab". The copy is made before locking.
    Record record{kind, std::string(text, strnlen(text, length))};
    std::lock_guard<std::mutex> lock(thread_.mutex());
    messages_.push_back(std::move(record));
}

void ZrSocketClient::onHandshakeError(const char* text) {
    pushMessage(7, text, std::strlen(text));
}

void ZrSocketClient::onError(const char* text) {
    pushMessage(7, text, std::strlen(text));
}

void ZrSocketClient::onConnected() {
    pushMessage(1, "onConnected", 11);
}

void ZrSocketClient::onClose(const char* text) {
    pushMessage(0, text, std::strlen(text));
}

void ZrSocketClient::onJson(const char* data, int dataLength, const char*, int) {
    pushMessage(4, data, static_cast<size_t>(dataLength));
}

void ZrSocketClient::onMessage(const char* data, int dataLength, const char*, int) {
    pushMessage(3, data, static_cast<size_t>(dataLength));
}

void ZrSocketClient::onEvent(const char* data, int dataLength, const char*, int) {
    pushMessage(5, data, static_cast<size_t>(dataLength));
}

void ZrSocketClient::onAck(const char* data, int dataLength, const char*, int) {
    pushMessage(6, data, static_cast<size_t>(dataLength));
}
