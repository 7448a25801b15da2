/*
 * Connects to a socket.io 0.9 server in two steps: an HTTP handshake through libcurl yields a
 * session id, which completes the path of a WebSocket run by libwebsockets. The thread that calls
 * runConnect() owns the connection and must keep calling service(), which drives the callbacks,
 * the queued sends and the connect timer. Other threads may call sendData() and close(), which
 * leave their work in shared state and wake that thread. State changes are reported under
 * eventMutex_, and once closeRequested_ is set later ones are dropped.
 */
#include "net/SioClient.h"

#include <curl/curl.h>
#include <libwebsockets.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/SioPacket_private.h"

namespace {

// Going away (RFC 6455, 7.4.1).
const int kCloseGoingAway = 1001;
// How long closeTransport() waits for the close handshake before it drops the connection.
const auto kCloseWait = std::chrono::milliseconds(500);

// Passed to collectReply() through libcurl's user pointer; it borrows the client's reply buffer
// and length, which outlive the transfer.
struct HandshakeSink {
    char* buffer;
    size_t* length;
};

// Collects the reply, at most kHandshakeReplyMax bytes; a longer reply fails the transfer,
// since a cut reply is no handshake.
size_t collectReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<HandshakeSink*>(user);
    size_t bytes = size * count;
    if (*sink->length + bytes > SioClient::kHandshakeReplyMax) {
        std::fprintf(stderr, "body too large : max %d\n", SioClient::kHandshakeReplyMax);
        return 0;
    }
    std::memcpy(sink->buffer + *sink->length, data, bytes);
    *sink->length += bytes;
    // Written after every chunk. At the maximum length the zero lands at index kHandshakeReplyMax,
    // so the buffer needs one byte more than that.
    sink->buffer[*sink->length] = '\0';
    return bytes;
}

// A close() from another thread ends a handshake in flight.
int abortWhenClosing(void* closing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero result makes libcurl abort the transfer.
    return static_cast<std::atomic<bool>*>(closing)->load() ? 1 : 0;
}

// The file of authorities OpenSSL trusts by default, as libcurl's default verification does.
std::string systemCAFile() {
    // An environment variable that is set but empty counts as unset.
    const char* fromEnv = std::getenv(X509_get_default_cert_file_env());
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : X509_get_default_cert_file();
}

}  // namespace

// libwebsockets gives a WebSocket whose upgrade is never answered no time-out of its own, and
// a server may accept the upgrade and never send its connect packet: this timer bounds both.
struct SioConnectTimer {
    // Must stay the first member: fire() gets a pointer to it and casts that straight to the
    // enclosing timer.
    lws_sorted_usec_list_t sul;
    SioClient* client;

    static void fire(lws_sorted_usec_list_t* sul) {
        reinterpret_cast<SioConnectTimer*>(sul)->client->onConnectTimeout();
    }
};

void SioClient::globalInit() {
    // Clients may connect from several threads at once, while the libraries' global set-up has to
    // run a single time and before the first handle is made.
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_ssl(0, nullptr);
        curl_global_init(CURL_GLOBAL_ALL);
        lws_set_log_level(LLL_ERR, nullptr);
    });
}

// Changes the state and runs its report as one step under eventMutex_, unless close() came first.
// As close() takes the same mutex, no report starts after it has set its flag. The mutex is not
// recursive, so a report handler must not call close() or beginConnect() on this client.
template <typename Report>
void SioClient::transition(int state, Report report) {
    std::lock_guard<std::mutex> lock(eventMutex_);
    if (closeRequested_) {
        return;
    }
    state_ = state;
    report();
}

// The two protocol entries are zero-initialised; the second stays empty because libwebsockets
// finds the end of the list by an entry without a name.
SioClient::SioClient() : protocols_(new lws_protocols[2]()), connectTimer_(new SioConnectTimer{}) {
    connectTimer_->client = this;
    protocols_[0].name = "socketio";
    protocols_[0].callback = [](lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                size_t length) {
        return SioClient::transportCallback(wsi, reason, user, in, length);
    };
    protocols_[0].per_session_data_size = 0;
    protocols_[0].user = this;
}

SioClient::~SioClient() {
    // The context goes first because it still refers to the protocol list and the timer.
    destroyContext();
    delete[] protocols_;
    delete connectTimer_;
}

// Tears down any existing connection without a report, so it must not run while another thread is
// inside service().
void SioClient::setConnectionParameters(const char* handshakeUrl, const char* host, int port,
                                        const char* pathPrefix) {
    handshakeUrl_ = handshakeUrl != nullptr ? handshakeUrl : "";
    host_ = host != nullptr ? host : "";
    port_ = port;
    pathPrefix_ = pathPrefix != nullptr ? pathPrefix : "";
    tls_ = handshakeUrl_.compare(0, 8, "https://") == 0;
    destroyContext();
    receivedPackets_ = 0;
    receivedBytes_ = 0;
    state_ = kStateNew;
}

// Both halves on the calling thread. They are separate so that the state can be reset on one
// thread while another does the blocking part.
int SioClient::connect() {
    beginConnect();
    return runConnect();
}

void SioClient::beginConnect() {
    // Texts sent from here on belong to the new connection; older ones go.
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        outgoing_.clear();
    }
    std::lock_guard<std::mutex> lock(eventMutex_);
    // Cleared here and not in runConnect(), so a close() made between the two calls still stops
    // the connection attempt.
    closeRequested_ = false;
    state_ = kStateConnecting;
}

int SioClient::runConnect() {
    destroyContext();
    {
        std::lock_guard<std::mutex> lock(contextMutex_);
        // From now on sendData() and close() compare their thread with this one to decide whether
        // they may touch the WebSocket directly.
        connectingThread_ = std::this_thread::get_id();
    }
    incoming_.clear();
    std::fprintf(stderr, "PROTOCOL_SOCKETIO %d\n", 0);
    handshakeLength_ = 0;
    handshakeReply_[0] = '\0';
    if (!performHandshake() || !openWebSocket()) {
        return -1;
    }
    // 1 means the WebSocket attempt is under way; the connected state comes later, when service()
    // receives the server's connect packet.
    return 1;
}

bool SioClient::performHandshake() {
    globalInit();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        failHandshake("curl_easy_init() failed");
        return false;
    }
    char error[CURL_ERROR_SIZE] = {};
    HandshakeSink sink{handshakeReply_, &handshakeLength_};
    // Bounds the handshake alone: the WebSocket step starts a time-out of its own with the same
    // number of seconds.
    long timeoutMs = static_cast<long>(timeoutSeconds_) * 1000;
    curl_easy_setopt(curl, CURLOPT_URL, handshakeUrl_.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "name=testfromcurl");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for its time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // An error status carries an error page, not a handshake.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenClosing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &closeRequested_);
    // libcurl calls the progress function only while NOPROGRESS is 0; without this line close()
    // could not interrupt the handshake.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!caFile_.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
    }
    CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // Tested before the result code: an abort caused by close() is no handshake error, and close()
    // has done its own reporting.
    if (closeRequested_) {
        return false;
    }
    if (code != CURLE_OK) {
        // libcurl may fail without filling the error buffer, hence the fallback to its general
        // text.
        const char* text = error[0] != '\0' ? error : curl_easy_strerror(code);
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", text);
        failHandshake(text);
        return false;
    }
    SioHandshake handshake = parseSioHandshake(handshakeReply_, handshakeLength_);
    heartbeatTimeout_ = handshake.heartbeatTimeout;
    // An id of one or two characters is refused just like a missing one.
    if (handshake.sidLength <= 2 || !handshake.sidUsable) {
        failHandshake("handshake no sid");
        return false;
    }
    sid_.assign(handshake.sid, handshake.sidLength);
    return true;
}

bool SioClient::openWebSocket() {
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = protocols_;
    info.user = this;
    info.gid = -1;
    info.uid = -1;
    info.timeout_secs = static_cast<unsigned int>(timeoutSeconds_);
    info.connect_timeout_secs = static_cast<unsigned int>(timeoutSeconds_);
    std::string caFile = caFile_.empty() ? systemCAFile() : caFile_;
    if (tls_) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.client_ssl_ca_filepath = caFile.c_str();
    }
    lws_context* context = closeRequested_ ? nullptr : lws_create_context(&info);
    if (closeRequested_) {
        return false;
    }
    if (context == nullptr) {
        std::fprintf(stderr, "Creating libwebsocket context failed\n");
        failHandshake("Creating libwebsocket context failed");
        return false;
    }
    {
        // Published under the mutex because wakeService() reads context_ from other threads.
        std::lock_guard<std::mutex> lock(contextMutex_);
        context_ = context;
    }
    // The session id is appended as it is: a prefix "/p/" and an id "abc" give "/p/abc", so the
    // prefix must bring its own final slash.
    std::string path = pathPrefix_ + sid_;
    lws_client_connect_info connect{};
    connect.context = context;
    connect.address = host_.c_str();
    connect.port = port_;
    connect.path = path.c_str();
    connect.host = host_.c_str();
    connect.origin = host_.c_str();
    connect.protocol = nullptr;
    connect.ietf_version_or_minus_one = -1;
    // wss peers are verified: no self-signed, expired or misnamed certificate is accepted.
    connect.ssl_connection = tls_ ? LCCSCF_USE_SSL : 0;
    // libwebsockets stores the handle here early on, so callbacks that run inside the connect call
    // already see connection_.
    connect.pwsi = &connection_;
    if (lws_client_connect_via_info(&connect) == nullptr) {
        connection_ = nullptr;
        // A failure reported by the connection-error callback already set the state.
        if (state_.load() != kStateError) {
            std::fprintf(stderr, "libwebsocket  connect failed\n");
            failHandshake("libwebsocket  connect failed");
        }
        return false;
    }
    // Fires only from within service(), and is cancelled by the connect packet or by
    // destroyContext().
    lws_sul_schedule(context, 0, &connectTimer_->sul, SioConnectTimer::fire,
                     static_cast<lws_usec_t>(timeoutSeconds_) * LWS_US_PER_SEC);
    return true;
}

void SioClient::onConnectTimeout() {
    if (state_.load() != kStateConnecting) {
        return;
    }
    transition(kStateError, [&] { onError("websocket connect error"); });
    if (connection_ != nullptr) {
        // Asks libwebsockets to drop the connection on a later pass instead of inside this timer
        // call. The callback that follows finds the error state set and reports nothing more.
        lws_set_timeout(connection_, PENDING_TIMEOUT_AWAITING_SERVER_RESPONSE, LWS_TO_KILL_ASYNC);
    }
}

void SioClient::failHandshake(const char* text) {
    transition(kStateError, [&] { onHandshakeError(text); });
}

// For the connecting thread only: context_ is read here without contextMutex_. Returns -1 when
// there is no context, which ends loops such as runtest().
int SioClient::service(int waitMs) {
    if (context_ == nullptr) {
        return -1;
    }
    return lws_service(context_, waitMs);
}

bool SioClient::onConnectingThread() {
    std::lock_guard<std::mutex> lock(contextMutex_);
    return connectingThread_ == std::this_thread::get_id();
}

void SioClient::close() {
    {
        std::lock_guard<std::mutex> lock(eventMutex_);
        // Read before the state is overwritten, so a client that is already closed or failed gets
        // no second report.
        bool open = state_.load() > kStateClosed;
        closeRequested_ = true;
        state_ = kStateClosed;
        if (open) {
            onClose("active closed");
        }
    }
    if (onConnectingThread()) {
        closeTransport();
    } else {
        // The wake-up makes the service thread run the EVENT_WAIT_CANCELLED callback, which asks
        // for a writable callback; that one sees closeRequested_ and closes the WebSocket with
        // code 1001.
        wakeService();
    }
}

void SioClient::closeTransport() {
    if (context_ == nullptr) {
        return;
    }
    if (connection_ != nullptr) {
        // The close frame is sent from the writable callback. The loop below services the
        // connection until a callback clears connection_ or kCloseWait has passed.
        lws_callback_on_writable(connection_);
        auto deadline = std::chrono::steady_clock::now() + kCloseWait;
        while (connection_ != nullptr && std::chrono::steady_clock::now() < deadline) {
            // A negative wait makes lws_service() return without blocking, so the deadline is
            // checked often; the 1 ms sleep keeps the loop from spinning.
            if (lws_service(context_, -1) < 0) {
                break;
            }
            if (connection_ != nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    destroyContext();
}

void SioClient::destroyContext() {
    lws_context* context = nullptr;
    {
        // The pointer is taken out under the mutex, so wakeService() either finishes with the live
        // context first or finds null. A second call finds null too and destroys nothing twice.
        std::lock_guard<std::mutex> lock(contextMutex_);
        context = context_;
        context_ = nullptr;
    }
    if (context != nullptr) {
        lws_sul_cancel(&connectTimer_->sul);
        // Callbacks run while the context goes report nothing.
        destroying_ = true;
        lws_context_destroy(context);
        destroying_ = false;
    }
    // The handle belongs to libwebsockets and went with the context; it is only forgotten here.
    connection_ = nullptr;
}

void SioClient::wakeService() {
    // Held across the call so that the context cannot be destroyed meanwhile. lws_cancel_service()
    // is the libwebsockets call meant for use from other threads.
    std::lock_guard<std::mutex> lock(contextMutex_);
    if (context_ != nullptr) {
        lws_cancel_service(context_);
    }
}

int SioClient::sendData(const char* text) {
    // Returns 1 when the text is refused and 0 when it is queued; 0 does not mean that it has been
    // sent.
    if (state_.load() <= kStateClosed || text == nullptr) {
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        outgoing_.emplace_back(text);
    }
    if (onConnectingThread()) {
        if (connection_ != nullptr) {
            lws_callback_on_writable(connection_);
        }
    } else {
        wakeService();
    }
    return 0;
}

void SioClient::runtest() {
    while (context_ != nullptr && state_.load() > kStateClosed) {
        std::fprintf(stderr, "SioClient trival  loop\n");
        if (service(1000) < 0) {
            break;
        }
    }
}

int SioClient::transportCallback(lws* wsi, int reason, void* user, void* in, size_t length) {
    (void)user;
    // Some callbacks come without a connection; they are answered with 0, which lets libwebsockets
    // carry on. Otherwise the client is the user pointer that openWebSocket() stored in the
    // context.
    lws_context* context = wsi != nullptr ? lws_get_context(wsi) : nullptr;
    auto* client =
        context != nullptr ? static_cast<SioClient*>(lws_context_user(context)) : nullptr;
    if (client == nullptr) {
        return 0;
    }
    return client->onCallback(wsi, reason, in, length);
}

int SioClient::onCallback(lws* wsi, int reason, void* in, size_t length) {
    switch (reason) {
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            connection_ = nullptr;
            // Once: the connect time-out may have reported it already.
            if (!destroying_ && state_.load() > kStateClosed) {
                transition(kStateError, [&] { onError("websocket connect error"); });
            }
            return 0;
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            // Starts sending texts that were queued before the WebSocket was up.
            lws_callback_on_writable(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            connection_ = nullptr;
            // Once: a server's 0:: packet has already reported the close.
            if (!destroying_ && state_.load() > kStateClosed) {
                transition(kStateClosed, [&] { onClose("server closed"); });
            }
            return 0;
        case LWS_CALLBACK_WSI_DESTROY:
            // Compared first, because the handle being destroyed need not be the current
            // connection.
            if (wsi == connection_) {
                connection_ = nullptr;
            }
            return 0;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            if (connection_ != nullptr) {
                // Runs on the service thread after wakeService(), where asking for a writable
                // callback is allowed; this is how texts and closes from other threads get moving.
                lws_callback_on_writable(connection_);
            }
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            if (closeRequested_ || state_.load() <= kStateClosed) {
                lws_close_reason(wsi, static_cast<lws_close_status>(kCloseGoingAway), nullptr, 0);
                // A non-zero result tells libwebsockets to close the connection, with the reason
                // set just before.
                return -1;
            }
            writeNext(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            // One message may come in several frames and each frame in several pieces; its first
            // piece resets the buffer and decides between text and binary for all the rest.
            if (lws_is_first_fragment(wsi)) {
                incoming_.clear();
                incomingBinary_ = lws_frame_is_binary(wsi) != 0;
            }
            if (!incomingBinary_) {
                // Written as a subtraction so that the sum cannot overflow; incoming_ never grows
                // past kMessageMax, so it cannot wrap either. With a limit of 16777216 and
                // 16777000 bytes held, 216 remain and a piece of 300 is refused.
                if (length > kMessageMax - incoming_.size()) {
                    // Swapping with an empty string releases the memory, which clear() would keep.
                    std::string().swap(incoming_);
                    transition(kStateError, [&] { onError("message over 16 MiB"); });
                    return -1;
                }
                incoming_.append(static_cast<const char*>(in), length);
            }
            // The message is complete only when its last frame has arrived and no payload of that
            // frame is outstanding.
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                // Binary frames are no socket.io 0.9 packets.
                if (!incomingBinary_) {
                    std::string packet;
                    packet.swap(incoming_);
                    onRecv(packet.data(), packet.size());
                }
                incoming_.clear();
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Sends one text per writable callback, as libwebsockets expects, and asks for another callback
// while more are queued. The text is taken out under sendMutex_ but written after its release, so
// senders on other threads do not wait for the write.
void SioClient::writeNext(lws* wsi) {
    std::string text;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(sendMutex_);
        if (outgoing_.empty()) {
            return;
        }
        text.swap(outgoing_.front());
        outgoing_.pop_front();
        more = !outgoing_.empty();
    }
    // libwebsockets writes the frame header into the LWS_PRE bytes in front of the payload, so
    // they must belong to the buffer.
    std::vector<unsigned char> buffer(LWS_PRE + text.size());
    std::memcpy(buffer.data() + LWS_PRE, text.data(), text.size());
    lws_write(wsi, buffer.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT);
    if (more) {
        lws_callback_on_writable(wsi);
    }
}

void SioClient::onRecv(const char* data, size_t length) {
    ++receivedPackets_;
    receivedBytes_ += static_cast<long long>(length);
    SioPacket packet = classifySioPacket(data, length);
    const char* body = data + packet.dataOffset;
    // For a 6-byte packet whose data starts at offset 4, bodyLength is 2 and whole is 6. Message
    // sizes are capped in onCallback(), so both fit an int.
    int bodyLength = static_cast<int>(length - packet.dataOffset);
    int whole = static_cast<int>(length);
    switch (packet.type) {
        case '0':
            // The closed callback that follows finds the state already closed and does not report
            // again.
            transition(kStateClosed, [&] { onClose("server closed"); });
            break;
        case '1':
            // The timer guards the wait for this packet, so it is stopped before the state
            // changes.
            lws_sul_cancel(&connectTimer_->sul);
            transition(kStateConnected, [&] { onConnected(); });
            break;
        case '2': {
            std::lock_guard<std::mutex> lock(sendMutex_);
            // A heartbeat is sent back unchanged, ahead of the queued texts, so that a long queue
            // does not delay the answer.
            outgoing_.emplace_front(data, length);
            if (connection_ != nullptr) {
                lws_callback_on_writable(connection_);
            }
            break;
        }
        case '3':
        case '4':
        case '5':
        case '6': {
            // These packets leave the state alone, so transition() is not used, but they keep its
            // rule: no handler starts after close(), and each runs with eventMutex_ held.
            std::lock_guard<std::mutex> lock(eventMutex_);
            if (closeRequested_) {
                break;
            }
            if (packet.type == '3') {
                onMessage(body, bodyLength, data, whole);
            } else if (packet.type == '4') {
                onJson(body, bodyLength, data, whole);
            } else if (packet.type == '5') {
                onEvent(body, bodyLength, data, whole);
            } else {
                onAck(body, bodyLength, data, whole);
            }
            break;
        }
        case '7': {
            // The body is given by pointer and length, while onError() takes a zero-terminated
            // string.
            std::string text(body, static_cast<size_t>(bodyLength));
            transition(kStateError, [&] { onError(text.c_str()); });
            break;
        }
        default:
            break;
    }
}

void SioClient::onHandshakeError(const char* text) {
    std::fprintf(stderr, "onHandshakeError: %s\n", text);
}

void SioClient::onError(const char* text) {
    std::fprintf(stderr, "onError: %s\n", text);
}

void SioClient::onConnected() {
    std::fprintf(stderr, "onConnected: OK\n");
}

void SioClient::onClose(const char* text) {
    std::fprintf(stderr, "onClose: %s\n", text);
}

void SioClient::onJson(const char* data, int dataLength, const char*, int) {
    // The precision in %.*s bounds the print to dataLength bytes, so the data needs no terminating
    // zero.
    std::fprintf(stderr, "onMessageJson: len=%d, %.*s\n", dataLength, dataLength, data);
}

void SioClient::onMessage(const char* data, int dataLength, const char*, int) {
    std::fprintf(stderr, "onMessageStr: len=%d, %.*s\n", dataLength, dataLength, data);
}

void SioClient::onEvent(const char*, int, const char*, int) {}

void SioClient::onAck(const char*, int, const char*, int) {}
