#pragma once

#include "net/CommunicationTask.h"

/// A posted API call. The body may go out encrypted (request key, base64); the reply may come
/// back compressed (zlib, announced by "zr-response-length:") and/or encrypted (response key,
/// base64, announced by "zr-response-enc:"), compressed first, and is unwrapped by begin().
class JsonCommunicationTask : public CommunicationTask {
  public:
    /// The largest reply kept when the build configuration sets none
    /// ("http_json_reply_max_bytes").
    static const int kDefaultMaxReplyBytes = 64 * 1024 * 1024;
    /// Deflate never expands a byte into more than this many.
    static const int kMaxInflateRatio = 1032;

    /// The largest reply a task keeps, in bytes, as received (after libcurl's own
    /// Content-Encoding decoding) and as inflated; a larger one fails the task.
    static int maxReplyBytes();

    /// Encrypts the body with the request key when the settings push encrypted bodies
    /// (zr_enc_support and epush) and encrypt is true.
    JsonCommunicationTask(const char* body, const char* url, bool encrypt = true);
    ~JsonCommunicationTask() override;

    int begin() override;
    size_t write_data(const char* data, size_t length) override;
    /// Reads the reply-protocol headers from one header line (not zero-terminated).
    void handleHeaderLine(const char* line, size_t length);

    /// The body as it is posted (after any encryption).
    const char* getRequestBody() const { return requestBody_; }
    /// The reply, zero-terminated; null when nothing arrived.
    const char* getResponse() const { return response_; }
    int getResponseLength() const { return responseLength_; }
    int getAnnouncedLength() const { return uncompressedLength_; }
    bool isResponseEncrypted() const { return responseEncrypted_; }

  private:
    friend class JsonReplyTestHook;

    /// Undoes the reply protocol on the received body: decrypts, then inflates.
    void unwrapResponse();
    void decryptResponse();
    void inflateResponse();
    void replaceResponse(char* buffer, int length);

    /// Refuses a body that grows past the limit, decodes past the inflation ratio, or arrives
    /// after the deadline; logs why.
    bool acceptBody(size_t length);

    static std::atomic<int> replyLimitOverride_;

    char* requestBody_;
    bool replyRefused_ = false;
    const char* refusal_ = "";
    char* response_ = nullptr;
    int uncompressedLength_ = 0;
    bool responseEncrypted_ = false;
    int responseLength_ = 0;
    size_t responseCapacity_ = 0;
};

/// libcurl header callback of JSON tasks: feeds each line to handleHeaderLine.
size_t g_write_header(char* line, size_t size, size_t count, void* task);
