/*
 * Posts one API request and hands back its plain reply. The constructor fixes the body, encrypted
 * or not; begin() then builds the protocol headers and runs a blocking transfer, during which
 * libcurl calls back into handleHeaderLine() and write_data(). The headers record how the reply
 * was wrapped, and after a completed transfer unwrapResponse() undoes that wrapping. The reply
 * buffer, its length and its capacity change together, in write_data() while receiving and in
 * replaceResponse() afterwards.
 */
#include "net/JsonCommunicationTask.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppInformation.h"
#include "app/BuildConfig.h"
#include "app/PlatformTool.h"
#include "engine/EngineLog.h"

namespace {

const int kRequestKeyRow = 0;
const int kResponseKeyRow = 1;

// The number after "name:" and one skipped character, as atoi would read it but saturating
// instead of overflowing; 0 when no digits follow.
int readHeaderNumber(std::string_view line, size_t valueStart) {
    // For "zr-response-length: 120" the caller passes 19, the index just after the colon; the
    // digits are read from index 20 and give 120. The line's trailing CR ends the loop like any
    // other non-digit.
    size_t i = valueStart + 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) {
        negative = line[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        // Clamped at every digit, so value * 10 + 9 stays far inside long long however many digits
        // the server sends.
        value = std::min<long long>(value * 10 + (line[i] - '0'), INT_MAX);
    }
    return static_cast<int>(negative ? -value : value);
}

bool appendHeader(curl_slist** list, const std::string& line) {
    // When the append fails, libcurl leaves the old list intact, so *list is still the caller's to
    // free.
    curl_slist* grown = curl_slist_append(*list, line.c_str());
    if (grown == nullptr) {
        return false;
    }
    *list = grown;
    return true;
}

int configuredMaxReplyBytes() {
    // Evaluated once, on first use and thread-safely, so the configuration is read and a bad value
    // logged a single time.
    static const int configured = [] {
        std::vector<long long> values;
        const char* key = "http_json_reply_max_bytes";
        if (!BuildConfig::shared().has(key)) {
            return static_cast<int>(JsonCommunicationTask::kDefaultMaxReplyBytes);
        }
        // INT_MAX itself is excluded because buffers are sized at the limit plus one byte for the
        // terminating zero.
        if (!BuildConfig::shared().getIntList(key, 1, INT_MAX - 1, values) || values.size() != 1) {
            engine::engineLog("net: %s: not a byte count in 1..%d, %d used", key, INT_MAX - 1,
                              JsonCommunicationTask::kDefaultMaxReplyBytes);
            return static_cast<int>(JsonCommunicationTask::kDefaultMaxReplyBytes);
        }
        return static_cast<int>(values[0]);
    }();
    return configured;
}

// libcurl counts received bytes after it has decoded the read that brought them (a chunked
// body's read, for one): the count may lag by up to one read buffer.
const long long kReceivedLag = CURL_MAX_WRITE_SIZE;

}  // namespace

std::atomic<int> JsonCommunicationTask::replyLimitOverride_{0};

int JsonCommunicationTask::maxReplyBytes() {
    int set = replyLimitOverride_.load();
    return set > 0 ? set : configuredMaxReplyBytes();
}

JsonCommunicationTask::JsonCommunicationTask(const char* body, const char* url, bool encrypt)
    : CommunicationTask(url), requestBody_(nullptr) {
    workerSlot_ = 0;
    const char* text = body != nullptr ? body : "";
    AppInformation* info = AppInformation::getInstance();
    if (info->zr_enc_support.load() && info->epush.load() && encrypt) {
        unsigned char key[32];
        info->getKeyTableRowKey(kRequestKeyRow, key);
        std::string sealed = PlatformTool::aes_encrypt_base64_encode(
            reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)), key,
            sizeof key);
        // OPENSSL_cleanse, unlike a plain memset, is not optimised away on a buffer that is about
        // to go out of scope.
        OPENSSL_cleanse(key, sizeof key);
        // A body that cannot be encrypted is never sent in clear: begin() fails instead.
        if (!sealed.empty()) {
            requestBody_ = allocBuffer(sealed.c_str());
        } else {
            engine::engineLog("net: task %d: request body could not be encrypted", id_);
        }
    } else {
        requestBody_ = allocBuffer(text);
    }
}

JsonCommunicationTask::~JsonCommunicationTask() {
    std::free(requestBody_);
    std::free(response_);
}

int JsonCommunicationTask::begin() {
    // Tested before prepare(), so this path has no transfer to abandon.
    if (requestBody_ == nullptr) {
        status_ = kStatusSetupFailed;
        return status_;
    }
    if (!prepare()) {
        return status_;
    }
    AppInformation* info = AppInformation::getInstance();
    curl_slist* headers = nullptr;
    bool ok = true;
    if (info->zr_zip_support.load()) {
        // A custom header with nothing after its colon makes libcurl leave that header out of the
        // request, so no Accept-Encoding is sent beside the zr-zip-support offer.
        ok = appendHeader(&headers, "zr-zip-support: 1") &&
             appendHeader(&headers, "Accept-Encoding: ");
    }
    if (ok && info->zr_enc_support.load()) {
        ok = appendHeader(&headers, info->epush.load() ? "zr-enc-support: 2" : "zr-enc-support: 1");
    }
    std::string agent = info->getValue("zr-agent");
    if (ok && !agent.empty()) {
        ok = appendHeader(&headers, "User-Agent: " + agent);
    }
    if (!ok) {
        // Frees whatever part of the list was built; libcurl accepts a null list here.
        curl_slist_free_all(headers);
        abandon();
        status_ = kStatusSetupFailed;
        return status_;
    }

    CURL* curl = static_cast<CURL*>(curl_);
    // libcurl keeps only the pointer to this list, so it must live until perform() has returned.
    // The same holds for requestBody_, passed as CURLOPT_POSTFIELDS below.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, g_write_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, g_write_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    // Set by hand because this task installs its own header callback; handleHeaderLine() passes
    // each line on to noteHeaderLine().
    watchHeaders_ = true;
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody_);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(requestBody_)));
    perform();
    curl_slist_free_all(headers);
    // A refusal reaches libcurl as a short write, whose own message says nothing about the cause;
    // the text is replaced by the reason acceptBody() stored.
    if (replyRefused_ && status_ == kStatusCurlBase + CURLE_WRITE_ERROR) {
        std::snprintf(errorBuffer_, kErrorBufferSize, "Reply refused: %s", refusal_);
    }

    // After a failed transfer the buffer keeps the raw bytes received so far, neither decrypted
    // nor inflated.
    if (status_ == kStatusDone) {
        unwrapResponse();
    }
    return status_;
}

void JsonCommunicationTask::unwrapResponse() {
    if (responseEncrypted_) {
        decryptResponse();
    }
    // A length of zero or less means the reply was not announced as compressed. If decryption
    // failed, the reply is empty by now, and inflating it yields an empty string again.
    if (uncompressedLength_ > 0) {
        inflateResponse();
    }
}

bool JsonCommunicationTask::acceptBody(size_t length) {
    if (replyRefused_ || deadlinePassed()) {
        return false;
    }
    // Summed in 64 bits, before anything is stored. With the default limit of 67108864, holding
    // 67108000 bytes and getting 1000 more gives 67109000, and the chunk is refused whole.
    const long long total = static_cast<long long>(responseLength_) + length;
    const int limit = maxReplyBytes();
    if (total > limit) {
        replyRefused_ = true;
        refusal_ = "larger than the reply limit";
        engine::engineLog("net: task %d: %s: reply passed %d bytes, transfer ended", id_, url_,
                          limit);
        return false;
    }
    // libcurl's own Content-Encoding decoding answers to the same ratio as ours.
    curl_off_t received = 0;
    // With a lag of 16384, up to 16384 * 1032 = 16908288 decoded bytes pass while the received
    // count still reads 0; without it an honest first chunk could be refused. The check is skipped
    // when there is no curl handle or the count cannot be read.
    if (curl_ != nullptr &&
        curl_easy_getinfo(static_cast<CURL*>(curl_), CURLINFO_SIZE_DOWNLOAD_T, &received) ==
            CURLE_OK &&
        total > (static_cast<long long>(received) + kReceivedLag) * kMaxInflateRatio) {
        replyRefused_ = true;
        refusal_ = "decodes to more than deflate can produce";
        engine::engineLog("net: task %d: %s: %lld bytes decoded from %lld received, transfer ended",
                          id_, url_, total, static_cast<long long>(received));
        return false;
    }
    return true;
}

size_t JsonCommunicationTask::write_data(const char* data, size_t length) {
    if (!acceptBody(length)) {
        // Returning fewer bytes than were offered makes libcurl end the transfer with
        // CURLE_WRITE_ERROR.
        return 0;
    }
    size_t total = static_cast<size_t>(responseLength_) + length;
    // One byte more than the data is needed for the terminator. A first chunk of 1000 bytes
    // allocates 1001; 500 more need 1501 and get the doubled 2002. acceptBody() has already held
    // total to the limit, so the cap leaves room for total + 1 while the limit stays unchanged.
    if (total + 1 > responseCapacity_) {
        // Doubling, but never past the limit: a reply at the limit costs no more than it.
        size_t capacity = std::min(std::max(total + 1, responseCapacity_ * 2),
                                   static_cast<size_t>(maxReplyBytes()) + 1);
        char* grown = static_cast<char*>(std::realloc(response_, capacity));
        // A failed realloc leaves the old block valid; response_ still owns it and the destructor
        // frees it.
        if (grown == nullptr) {
            return 0;
        }
        response_ = grown;
        responseCapacity_ = capacity;
    }
    std::memcpy(response_ + responseLength_, data, length);
    response_[total] = '\0';
    responseLength_ = static_cast<int>(total);
    return length;
}

// A later line with the same header name overwrites the value of an earlier one. Both values must
// be in place before unwrapResponse() runs, which is why it waits for the end of the transfer.
void JsonCommunicationTask::handleHeaderLine(const char* line, size_t length) {
    static const std::string_view kLength = "zr-response-length:";
    static const std::string_view kEnc = "zr-response-enc:";
    noteHeaderLine(line, length);
    std::string_view text(line, length);
    size_t at = text.find(kLength);
    if (at != std::string_view::npos) {
        uncompressedLength_ = readHeaderNumber(text, at + kLength.size());
    }
    at = text.find(kEnc);
    if (at != std::string_view::npos) {
        responseEncrypted_ = readHeaderNumber(text, at + kEnc.size()) != 0;
    }
}

// Takes ownership of buffer, which must come from the malloc family and hold length + 1 bytes. The
// old reply is freed first, so callers must have finished reading it; a null buffer leaves no
// reply and a length of 0.
void JsonCommunicationTask::replaceResponse(char* buffer, int length) {
    std::free(response_);
    response_ = buffer;
    responseLength_ = buffer != nullptr ? length : 0;
    responseCapacity_ = buffer != nullptr ? static_cast<size_t>(length) + 1 : 0;
}

void JsonCommunicationTask::decryptResponse() {
    unsigned char key[32];
    AppInformation::getInstance()->getKeyTableRowKey(kResponseKeyRow, key);
    unsigned char* plain = nullptr;
    int plainLength = 0;
    bool ok = PlatformTool::base64_decode_aes_decrypt(response_ != nullptr ? response_ : "",
                                                      responseLength_, key, sizeof key, &plain,
                                                      &plainLength);
    OPENSSL_cleanse(key, sizeof key);
    if (ok) {
        // The decrypted buffer is zero-terminated after the plaintext.
        replaceResponse(reinterpret_cast<char*>(plain), plainLength);
    } else {
        engine::engineLog("net: task %d: reply announced encryption but does not decrypt", id_);
        // The caller gets an empty string rather than the ciphertext.
        replaceResponse(static_cast<char*>(std::calloc(1, 1)), 0);
    }
}

void JsonCommunicationTask::inflateResponse() {
    // The announced length comes from the server: never allocate more than the received
    // bytes can inflate to, nor more than the fixed cap.
    long long limit = std::min<long long>(
        {static_cast<long long>(uncompressedLength_), static_cast<long long>(maxReplyBytes()),
         static_cast<long long>(responseLength_) * kMaxInflateRatio});
    // With 1000 bytes received and 5000000 announced, the limit is 1000 * 1032 = 1032000, provided
    // the reply limit is not lower.
    if (limit < uncompressedLength_) {
        engine::engineLog("net: task %d: announced length %d not trusted, inflating at most %lld",
                          id_, uncompressedLength_, limit);
    }
    // Zero-filled with one spare byte, so the text is terminated wherever zlib stops writing.
    char* out = static_cast<char*>(std::calloc(static_cast<size_t>(limit) + 1, 1));
    if (out == nullptr) {
        replaceResponse(static_cast<char*>(std::calloc(1, 1)), 0);
        return;
    }
    uLongf produced = static_cast<uLongf>(limit);
    // Reads from response_, so the old buffer is replaced only after this call. A failure does not
    // change status_: the bytes counted in produced become the reply.
    int rc = uncompress(reinterpret_cast<Bytef*>(out), &produced,
                        reinterpret_cast<const Bytef*>(response_ != nullptr ? response_ : ""),
                        static_cast<uLong>(responseLength_));
    if (rc != Z_OK) {
        engine::engineLog("net: task %d: reply does not inflate (zlib %d), %lu bytes kept", id_, rc,
                          static_cast<unsigned long>(produced));
    }
    // A zero-length limit leaves produced at 0.
    replaceResponse(out, static_cast<int>(std::min<uLongf>(produced, static_cast<uLongf>(limit))));
}

// Reports the whole line as consumed whatever it held, so a header line never ends the transfer.
size_t g_write_header(char* line, size_t size, size_t count, void* task) {
    static_cast<JsonCommunicationTask*>(task)->handleHeaderLine(line, size * count);
    return size * count;
}
