// Replies of the API server from outside: reply-header lines, then a body that is decrypted
// and inflated as the headers announce, with no transfer. The input is the header block, a
// blank line and the body. Its first byte also picks a second run that wraps the body the way
// the server does (deflate, then seal with the response key) and expects it back.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport_private.h"
#include "app/AppInformation.h"
#include "app/PlatformTool.h"
#include "net/JsonCommunicationTask.h"
#include "net/JsonReplyTestHook_private.h"

namespace {

// Feeds each line of the block with its line feed, as libcurl hands them over.
void feedHeaders(JsonCommunicationTask& task, std::string_view block) {
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\n', start);
        end = end == std::string_view::npos ? block.size() : end + 1;
        task.handleHeaderLine(block.data() + start, end - start);
        start = end;
    }
    task.handleHeaderLine("\r\n", 2);
}

// Feeds the body in pieces whose sizes come from the body itself.
void feedBody(JsonCommunicationTask& task, std::string_view body) {
    size_t start = 0;
    while (start < body.size()) {
        size_t piece =
            std::min<size_t>(body.size() - start, 1 + static_cast<unsigned char>(body[start]) * 8);
        zrfuzz::check(task.write_data(body.data() + start, piece) == piece, "the body is taken");
        start += piece;
    }
}

void checkReply(const JsonCommunicationTask& task, int received) {
    const char* reply = task.getResponse();
    int length = task.getResponseLength();
    zrfuzz::check(length >= 0, "a reply length is never negative");
    if (reply == nullptr) {
        zrfuzz::check(length == 0, "no reply, no length");
        return;
    }
    zrfuzz::check(reply[length] == 0, "the reply is zero-terminated");
    if (task.getAnnouncedLength() > 0) {
        long long bound = std::min<long long>(
            {static_cast<long long>(task.getAnnouncedLength()),
             static_cast<long long>(JsonCommunicationTask::maxReplyBytes()),
             static_cast<long long>(received) * JsonCommunicationTask::kMaxInflateRatio});
        zrfuzz::check(length <= bound, "an inflated reply stays inside its bound");
    }
}

void runRaw(std::string_view headers, std::string_view body) {
    JsonCommunicationTask task("{}", "http://127.0.0.1/", false);
    feedHeaders(task, headers);
    feedBody(task, body);
    JsonReplyTestHook::unwrapResponse(task);
    checkReply(task, static_cast<int>(body.size()));
}

// The body as the server's plaintext: deflated when the flag says so, sealed when the other
// flag says so, with the headers a server would send; it must come back unchanged.
void runWrapped(unsigned flags, std::string_view body) {
    bool zip = (flags & 1) != 0;
    bool enc = (flags & 2) != 0;
    std::string wire(body);
    std::string headers = "HTTP/1.1 200 OK\r\n";
    if (zip) {
        uLongf bound = compressBound(static_cast<uLong>(body.size()));
        std::vector<Bytef> packed(bound);
        zrfuzz::check(compress(packed.data(), &bound, reinterpret_cast<const Bytef*>(body.data()),
                               static_cast<uLong>(body.size())) == Z_OK,
                      "zlib compresses");
        wire.assign(reinterpret_cast<const char*>(packed.data()), bound);
        headers += "zr-response-length: " + std::to_string(body.size()) + "\r\n";
    }
    if (enc) {
        unsigned char key[32];
        AppInformation::getInstance()->getKeyTableRowKey(1, key);
        wire = PlatformTool::aes_encrypt_base64_encode(
            reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()), key,
            32);
        zrfuzz::check(!wire.empty(), "the reply seals");
        headers += "zr-response-enc: 1\r\n";
    }
    JsonCommunicationTask task("{}", "http://127.0.0.1/", false);
    feedHeaders(task, headers);
    feedBody(task, wire);
    JsonReplyTestHook::unwrapResponse(task);
    checkReply(task, static_cast<int>(wire.size()));
    // An empty plaintext announces length 0, so a zipped empty reply stays as zlib bytes.
    if (zip && body.empty()) {
        return;
    }
    zrfuzz::check(task.getResponse() != nullptr &&
                      std::string_view(task.getResponse(), task.getResponseLength()) == body,
                  "the wrapped reply comes back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zrfuzz::useNamesAsTheyStand();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > static_cast<size_t>(INT_MAX) / 2) {
        return 0;
    }
    unsigned flags = data[0];
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t blank = input.find("\n\n");
    std::string_view headers = input.substr(0, blank);
    std::string_view body =
        blank == std::string_view::npos ? std::string_view() : input.substr(blank + 2);
    runRaw(headers, body);
    if ((flags & 3) != 0) {
        runWrapped(flags, body);
    }
    zrfuzz::endOfInput();
    return 0;
}
