#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

struct lws;
struct lws_context;
struct lws_protocols;
struct SioConnectTimer;

/// Client side of a socket.io 0.9 channel: the handshake over HTTP (libcurl), then a WebSocket
/// (libwebsockets) carrying text packets type:id:endpoint:data. Received packets are classified
/// and handed to the overridable handlers; scripts compose what is sent.
///
/// Threads: connect() and service() run on one thread, the one that services the transport;
/// every libwebsockets call stays on it. sendData() and close() may be called from any thread:
/// they queue their work and wake the service. The state may be read from any thread.
class SioClient {
  public:
    enum {
        kStateNew = 0,
        kStateError = 1,
        kStateClosed = 3,
        kStateConnecting = 4,
        kStateConnected = 5
    };
    enum { kHandshakeReplyMax = 512 };
    /// The largest text message a server may send; a larger one ends the connection, so that
    /// a hostile server cannot make the client hold any amount of memory.
    static constexpr size_t kMessageMax = 16u << 20;

    SioClient();
    virtual ~SioClient();
    SioClient(const SioClient&) = delete;
    SioClient& operator=(const SioClient&) = delete;

    /// Stores the connection parameters (an https handshake URL makes the WebSocket wss) and
    /// clears statistics; state 0. Not while a connection runs.
    void setConnectionParameters(const char* handshakeUrl, const char* host, int port,
                                 const char* pathPrefix);

    /// Handshake, then opens the WebSocket (see beginConnect and runConnect). 1 when the
    /// WebSocket is being opened, -1 after a failure (reported through onHandshakeError).
    int connect();
    /// Services the transport once, waiting for traffic as libwebsockets does (a negative wait
    /// returns at once); the result of lws_service, -1 without a transport. Connecting thread.
    int service(int waitMs);
    /// Closes the WebSocket with status 1001 (going away) and reports onClose("active closed")
    /// when a connection exists; state 3 in every case. From another thread than the
    /// connecting one, the transport is closed by that thread's next service.
    virtual void close();
    /// Queues text to be written as one text frame; 0, or 1 (dropped) when the state is not
    /// above 3.
    int sendData(const char* text);

    int getState() const { return state_.load(); }
    int getHeartbeatTimeout() const { return heartbeatTimeout_; }
    int getReceivedPackets() const { return receivedPackets_; }
    long long getReceivedBytes() const { return receivedBytes_; }

    /// Time-out of the handshake and of opening the WebSocket, in seconds (10 by default).
    void setTimeout(int seconds) { timeoutSeconds_ = seconds > 0 ? seconds : 1; }
    /// A PEM file of the authorities trusted for https/wss instead of the system's.
    void setCAFile(const char* path) { caFile_ = path != nullptr ? path : ""; }

    /// Services the transport in a loop with a 1000 ms wait while it is open.
    virtual void runtest();
    virtual void onHandshakeError(const char* text);
    virtual void onError(const char* text);
    virtual void onConnected();
    virtual void onClose(const char* text);
    virtual void onJson(const char* data, int dataLength, const char* packet, int packetLength);
    virtual void onMessage(const char* data, int dataLength, const char* packet, int packetLength);
    virtual void onEvent(const char* data, int dataLength, const char* packet, int packetLength);
    virtual void onAck(const char* data, int dataLength, const char* packet, int packetLength);

    /// The transport callback of libwebsockets (the protocol table's entry).
    static int transportCallback(lws* wsi, int reason, void* user, void* in, size_t length);

  protected:
    /// libcurl's and libwebsockets' global set-up, once per process.
    static void globalInit();
    /// Whether a transport context exists. Connecting thread.
    bool hasTransport() const { return context_ != nullptr; }
    /// State 1 and onHandshakeError(text), unless a close was asked for.
    void failHandshake(const char* text);
    /// The synchronous start of connect(): the close request is cleared and the state is 4.
    void beginConnect();
    /// The rest of connect(), on the thread that will service the transport.
    int runConnect();
    /// Closes a connection still open (status 1001, waiting a moment for it to go) and
    /// destroys the transport context. Connecting thread.
    void closeTransport();
    /// Wakes a service wait from any thread.
    void wakeService();
    /// Classifies one received packet and runs its handler.
    void onRecv(const char* data, size_t length);

    std::atomic<int> state_{kStateNew};

  private:
    bool performHandshake();
    bool openWebSocket();
    void destroyContext();
    /// Sets the state and runs report under the event mutex, unless a close was asked for
    /// since: nothing is reported after "active closed".
    template <typename Report>
    void transition(int state, Report report);
    int onCallback(lws* wsi, int reason, void* in, size_t length);
    /// The WebSocket is still not connected when the time-out ends: an error.
    void onConnectTimeout();
    friend struct SioConnectTimer;
    void writeNext(lws* wsi);
    bool onConnectingThread();

    lws_context* context_ = nullptr;
    lws* connection_ = nullptr;
    // Statistics and the time-out are written by the connecting thread, read by any.
    std::atomic<int> receivedPackets_{0};
    std::atomic<long long> receivedBytes_{0};
    lws_protocols* protocols_;
    SioConnectTimer* connectTimer_;
    char handshakeReply_[kHandshakeReplyMax + 1] = {};
    size_t handshakeLength_ = 0;
    std::atomic<int> heartbeatTimeout_{0};
    std::string handshakeUrl_;
    std::string host_;
    int port_ = 0;
    std::string pathPrefix_;
    std::string sid_;

    bool tls_ = false;
    std::string caFile_;
    int timeoutSeconds_ = 10;
    // Orders state changes with the handlers that report them, against close().
    std::mutex eventMutex_;
    std::atomic<bool> closeRequested_{false};
    // Guards the context pointer for wakeService() and the connecting thread's id.
    std::mutex contextMutex_;
    std::thread::id connectingThread_;
    std::mutex sendMutex_;
    std::deque<std::string> outgoing_;
    // A frame arriving in fragments, gathered until its last one.
    std::string incoming_;
    bool incomingBinary_ = false;
    bool destroying_ = false;
};
