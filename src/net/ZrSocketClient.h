#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>

#include "net/SioClient.h"
#include "net/ZrSocketClientThread.h"

class SocketMessage;

/// The socket channel that scripts use: every event of the channel becomes a message in a
/// queue, which the scripts drain from the GL thread with getFirstMessageInLua, typically one
/// per frame. The channel is serviced either by its own thread (connectByThread) or by the
/// scripts calling runWithOutThread every frame.
///
/// Every function is for the GL thread; in threaded mode the service thread runs the
/// handshake, the transport and the handlers, and the two meet only in the message queue
/// (under the thread object's mutex), the send queue and the state.
class ZrSocketClient : public SioClient {
  public:
    /// The client, created on first call.
    static ZrSocketClient* getInstance();
    /// Closes the channel and waits for the service thread to end. Runs at exit too.
    static void shutdown();

    /// Stores the connection parameters; state 0. A running channel is closed first.
    void init(const char* handshakeUrl, const char* host, int port, const char* pathPrefix);
    /// 0 without doing anything while a connection may not start (isCanConnect false);
    /// otherwise connects on this thread: 1 when the WebSocket is being opened, -1 after a
    /// failure (a kind-7 message says which).
    int connect();
    /// Connects and services the channel on the service thread, which waits waitMs for
    /// traffic in each pass (a negative wait polls). Nothing but the wait changes while the
    /// thread runs a channel.
    void connectByThread(int waitMs);
    /// Services the transport once without waiting: 1, or 0 (nothing done) when the last
    /// service failed, there is no transport, the state is 3 or less, or the service thread
    /// runs the channel.
    int runWithOutThread();
    /// Nothing when already closed; otherwise closes (see SioClient::close).
    void close() override;

    bool isClosed() const { return getState() == kStateClosed; }
    bool isError() const { return getState() == kStateError || getState() == 2; }
    /// Connecting counts as connected.
    bool isConnected() const { return getState() > kStateClosed; }
    bool isConnecting() const { return getState() == kStateConnecting; }
    /// True before the first connect; afterwards only while neither connecting nor connected.
    bool isCanConnect() const { return !hasConnected_ || getState() <= kStateClosed; }

    /// The oldest queued message, removed from the queue, hasValue set, autoreleased; null
    /// when the queue is empty.
    SocketMessage* getFirstMessageInLua();
    /// Messages waiting in the queue.
    size_t getMessageCount();
    /// Records two script handles; nothing calls them.
    void addLuaCallback(int target, int function);
    bool isServiceThreadRunning() const { return threadRunning_.load(); }

    void onHandshakeError(const char* text) override;
    void onError(const char* text) override;
    void onConnected() override;
    void onClose(const char* text) override;
    void onJson(const char* data, int dataLength, const char* packet, int packetLength) override;
    void onMessage(const char* data, int dataLength, const char* packet, int packetLength) override;
    void onEvent(const char* data, int dataLength, const char* packet, int packetLength) override;
    void onAck(const char* data, int dataLength, const char* packet, int packetLength) override;

  private:
    friend class ZrSocketClientThread;
    ZrSocketClient();
    /// The service thread's body.
    void runServiceThread();
    /// Joins a service thread that has ended or is ending (its channel closed).
    void reapThread();
    /// Queues a message; the text ends at length or at a zero byte, whichever comes first.
    void pushMessage(int kind, const char* text, size_t length);

    struct Record {
        int kind;
        std::string text;
    };

    bool hasConnected_ = false;
    std::atomic<bool> threadRunning_{false};
    ZrSocketClientThread thread_;
    std::atomic<int> serviceWait_{0};
    std::atomic<int> lastServiceResult_{0};
    int luaTarget_ = 0;
    int luaFunction_ = 0;
    std::deque<Record> messages_;
};
