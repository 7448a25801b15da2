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
    sink->buffer[*sink->length] = '\0';
    return bytes;
}

// A close() from another thread ends a handshake in flight.
int abortWhenClosing(void* closing, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(closing)->load() ? 1 : 0;
}

// The file of authorities OpenSSL trusts by default, as libcurl's default verification does.
std::string systemCAFile() {
    const char* fromEnv = std::getenv(X509_get_default_cert_file_env());
    return fromEnv != nullptr && *fromEnv != '\0' ? fromEnv : X509_get_default_cert_file();
}

}  // namespace

// libwebsockets gives a WebSocket whose upgrade is never answered no time-out of its own, and
// a server may accept the upgrade and never send its connect packet: this timer bounds both.
struct SioConnectTimer {
    lws_sorted_usec_list_t sul;
    SioClient* client;

    static void fire(lws_sorted_usec_list_t* sul) {
        reinterpret_cast<SioConnectTimer*>(sul)->client->onConnectTimeout();
    }
};

void SioClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        OPENSSL_init_ssl(0, nullptr);
        curl_global_init(CURL_GLOBAL_ALL);
        lws_set_log_level(LLL_ERR, nullptr);
    });
}

template <typename Report>
void SioClient::transition(int state, Report report) {
    std::lock_guard<std::mutex> lock(m_event_mutex);
    if (m_close_requested) {
        return;
    }
    m_state = state;
    report();
}

SioClient::SioClient()
    : m_protocols(new lws_protocols[2]()), m_connect_timer(new SioConnectTimer{}) {
    m_connect_timer->client = this;
    m_protocols[0].name = "socketio";
    m_protocols[0].callback = [](lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                 size_t length) {
        return SioClient::transportCallback(wsi, reason, user, in, length);
    };
    m_protocols[0].per_session_data_size = 0;
    m_protocols[0].user = this;
}

SioClient::~SioClient() {
    destroyContext();
    delete[] m_protocols;
    delete m_connect_timer;
}

void SioClient::setConnectionParameters(const char* handshakeUrl, const char* host, int port,
                                        const char* pathPrefix) {
    m_handshake_url = handshakeUrl != nullptr ? handshakeUrl : "";
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_path_prefix = pathPrefix != nullptr ? pathPrefix : "";
    m_tls = m_handshake_url.compare(0, 8, "https://") == 0;
    destroyContext();
    m_received_packets = 0;
    m_received_bytes = 0;
    m_state = kStateNew;
}

int SioClient::connect() {
    beginConnect();
    return runConnect();
}

void SioClient::beginConnect() {
    // Texts sent from here on belong to the new connection; older ones go.
    {
        std::lock_guard<std::mutex> lock(m_send_mutex);
        m_outgoing.clear();
    }
    std::lock_guard<std::mutex> lock(m_event_mutex);
    m_close_requested = false;
    m_state = kStateConnecting;
}

int SioClient::runConnect() {
    destroyContext();
    {
        std::lock_guard<std::mutex> lock(m_context_mutex);
        m_connecting_thread = std::this_thread::get_id();
    }
    m_incoming.clear();
    std::fprintf(stderr, "PROTOCOL_SOCKETIO %d\n", 0);
    m_handshake_length = 0;
    m_handshake_reply[0] = '\0';
    if (!performHandshake() || !openWebSocket()) {
        return -1;
    }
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
    HandshakeSink sink{m_handshake_reply, &m_handshake_length};
    long timeoutMs = static_cast<long>(m_timeout_seconds) * 1000;
    curl_easy_setopt(curl, CURLOPT_URL, m_handshake_url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "name=testfromcurl");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // An error status carries an error page, not a handshake.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenClosing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_close_requested);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!m_ca_file.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_ca_file.c_str());
    }
    CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (m_close_requested) {
        return false;
    }
    if (code != CURLE_OK) {
        const char* text = error[0] != '\0' ? error : curl_easy_strerror(code);
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", text);
        failHandshake(text);
        return false;
    }
    SioHandshake handshake = parseSioHandshake(m_handshake_reply, m_handshake_length);
    m_heartbeat_timeout = handshake.heartbeatTimeout;
    if (handshake.sidLength <= 2 || !handshake.sidUsable) {
        failHandshake("handshake no sid");
        return false;
    }
    m_sid.assign(handshake.sid, handshake.sidLength);
    return true;
}

bool SioClient::openWebSocket() {
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = m_protocols;
    info.user = this;
    info.gid = -1;
    info.uid = -1;
    info.timeout_secs = static_cast<unsigned int>(m_timeout_seconds);
    info.connect_timeout_secs = static_cast<unsigned int>(m_timeout_seconds);
    std::string caFile = m_ca_file.empty() ? systemCAFile() : m_ca_file;
    if (m_tls) {
        info.options |= LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT;
        info.client_ssl_ca_filepath = caFile.c_str();
    }
    lws_context* context = m_close_requested ? nullptr : lws_create_context(&info);
    if (m_close_requested) {
        return false;
    }
    if (context == nullptr) {
        std::fprintf(stderr, "Creating libwebsocket context failed\n");
        failHandshake("Creating libwebsocket context failed");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_context_mutex);
        m_context = context;
    }
    std::string path = m_path_prefix + m_sid;
    lws_client_connect_info connect{};
    connect.context = context;
    connect.address = m_host.c_str();
    connect.port = m_port;
    connect.path = path.c_str();
    connect.host = m_host.c_str();
    connect.origin = m_host.c_str();
    connect.protocol = nullptr;
    connect.ietf_version_or_minus_one = -1;
    // wss peers are verified: no self-signed, expired or misnamed certificate is accepted.
    connect.ssl_connection = m_tls ? LCCSCF_USE_SSL : 0;
    connect.pwsi = &m_connection;
    if (lws_client_connect_via_info(&connect) == nullptr) {
        m_connection = nullptr;
        // A failure reported by the connection-error callback already set the state.
        if (m_state.load() != kStateError) {
            std::fprintf(stderr, "libwebsocket  connect failed\n");
            failHandshake("libwebsocket  connect failed");
        }
        return false;
    }
    lws_sul_schedule(context, 0, &m_connect_timer->sul, SioConnectTimer::fire,
                     static_cast<lws_usec_t>(m_timeout_seconds) * LWS_US_PER_SEC);
    return true;
}

void SioClient::onConnectTimeout() {
    if (m_state.load() != kStateConnecting) {
        return;
    }
    transition(kStateError, [&] { onError("websocket connect error"); });
    if (m_connection != nullptr) {
        lws_set_timeout(m_connection, PENDING_TIMEOUT_AWAITING_SERVER_RESPONSE, LWS_TO_KILL_ASYNC);
    }
}

void SioClient::failHandshake(const char* text) {
    transition(kStateError, [&] { onHandshakeError(text); });
}

int SioClient::service(int waitMs) {
    if (m_context == nullptr) {
        return -1;
    }
    return lws_service(m_context, waitMs);
}

bool SioClient::onConnectingThread() {
    std::lock_guard<std::mutex> lock(m_context_mutex);
    return m_connecting_thread == std::this_thread::get_id();
}

void SioClient::close() {
    {
        std::lock_guard<std::mutex> lock(m_event_mutex);
        bool open = m_state.load() > kStateClosed;
        m_close_requested = true;
        m_state = kStateClosed;
        if (open) {
            onClose("active closed");
        }
    }
    if (onConnectingThread()) {
        closeTransport();
    } else {
        wakeService();
    }
}

void SioClient::closeTransport() {
    if (m_context == nullptr) {
        return;
    }
    if (m_connection != nullptr) {
        lws_callback_on_writable(m_connection);
        auto deadline = std::chrono::steady_clock::now() + kCloseWait;
        while (m_connection != nullptr && std::chrono::steady_clock::now() < deadline) {
            if (lws_service(m_context, -1) < 0) {
                break;
            }
            if (m_connection != nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    destroyContext();
}

void SioClient::destroyContext() {
    lws_context* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_context_mutex);
        context = m_context;
        m_context = nullptr;
    }
    if (context != nullptr) {
        lws_sul_cancel(&m_connect_timer->sul);
        // Callbacks run while the context goes report nothing.
        m_destroying = true;
        lws_context_destroy(context);
        m_destroying = false;
    }
    m_connection = nullptr;
}

void SioClient::wakeService() {
    std::lock_guard<std::mutex> lock(m_context_mutex);
    if (m_context != nullptr) {
        lws_cancel_service(m_context);
    }
}

int SioClient::sendData(const char* text) {
    if (m_state.load() <= kStateClosed || text == nullptr) {
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_send_mutex);
        m_outgoing.emplace_back(text);
    }
    if (onConnectingThread()) {
        if (m_connection != nullptr) {
            lws_callback_on_writable(m_connection);
        }
    } else {
        wakeService();
    }
    return 0;
}

void SioClient::runtest() {
    while (m_context != nullptr && m_state.load() > kStateClosed) {
        std::fprintf(stderr, "SioClient trival  loop\n");
        if (service(1000) < 0) {
            break;
        }
    }
}

int SioClient::transportCallback(lws* wsi, int reason, void* user, void* in, size_t length) {
    (void)user;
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
            m_connection = nullptr;
            // Once: the connect time-out may have reported it already.
            if (!m_destroying && m_state.load() > kStateClosed) {
                transition(kStateError, [&] { onError("websocket connect error"); });
            }
            return 0;
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            lws_callback_on_writable(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_CLOSED:
            m_connection = nullptr;
            // Once: a server's 0:: packet has already reported the close.
            if (!m_destroying && m_state.load() > kStateClosed) {
                transition(kStateClosed, [&] { onClose("server closed"); });
            }
            return 0;
        case LWS_CALLBACK_WSI_DESTROY:
            if (wsi == m_connection) {
                m_connection = nullptr;
            }
            return 0;
        case LWS_CALLBACK_EVENT_WAIT_CANCELLED:
            if (m_connection != nullptr) {
                lws_callback_on_writable(m_connection);
            }
            return 0;
        case LWS_CALLBACK_CLIENT_WRITEABLE:
            if (m_close_requested || m_state.load() <= kStateClosed) {
                lws_close_reason(wsi, static_cast<lws_close_status>(kCloseGoingAway), nullptr, 0);
                return -1;
            }
            writeNext(wsi);
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE: {
            if (lws_is_first_fragment(wsi)) {
                m_incoming.clear();
                m_incoming_binary = lws_frame_is_binary(wsi) != 0;
            }
            if (!m_incoming_binary) {
                m_incoming.append(static_cast<const char*>(in), length);
            }
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                // Binary frames are no socket.io 0.9 packets.
                if (!m_incoming_binary) {
                    std::string packet;
                    packet.swap(m_incoming);
                    onRecv(packet.data(), packet.size());
                }
                m_incoming.clear();
            }
            return 0;
        }
        default:
            return 0;
    }
}

void SioClient::writeNext(lws* wsi) {
    std::string text;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(m_send_mutex);
        if (m_outgoing.empty()) {
            return;
        }
        text.swap(m_outgoing.front());
        m_outgoing.pop_front();
        more = !m_outgoing.empty();
    }
    std::vector<unsigned char> buffer(LWS_PRE + text.size());
    std::memcpy(buffer.data() + LWS_PRE, text.data(), text.size());
    lws_write(wsi, buffer.data() + LWS_PRE, text.size(), LWS_WRITE_TEXT);
    if (more) {
        lws_callback_on_writable(wsi);
    }
}

void SioClient::onRecv(const char* data, size_t length) {
    ++m_received_packets;
    m_received_bytes += static_cast<long long>(length);
    SioPacket packet = classifySioPacket(data, length);
    const char* body = data + packet.dataOffset;
    int bodyLength = static_cast<int>(length - packet.dataOffset);
    int whole = static_cast<int>(length);
    switch (packet.type) {
        case '0':
            transition(kStateClosed, [&] { onClose("server closed"); });
            break;
        case '1':
            lws_sul_cancel(&m_connect_timer->sul);
            transition(kStateConnected, [&] { onConnected(); });
            break;
        case '2': {
            std::lock_guard<std::mutex> lock(m_send_mutex);
            m_outgoing.emplace_front(data, length);
            if (m_connection != nullptr) {
                lws_callback_on_writable(m_connection);
            }
            break;
        }
        case '3':
        case '4':
        case '5':
        case '6': {
            std::lock_guard<std::mutex> lock(m_event_mutex);
            if (m_close_requested) {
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
    std::fprintf(stderr, "onMessageJson: len=%d, %.*s\n", dataLength, dataLength, data);
}

void SioClient::onMessage(const char* data, int dataLength, const char*, int) {
    std::fprintf(stderr, "onMessageStr: len=%d, %.*s\n", dataLength, dataLength, data);
}

void SioClient::onEvent(const char*, int, const char*, int) {}

void SioClient::onAck(const char*, int, const char*, int) {}
