// Received socket.io packets and handshake replies from outside: the classifier and the reply
// parser over the raw input, and a client's handlers fed the packet as a frame would be, each
// promising to stay inside the bytes it was given.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport_private.h"
#include "net/SioClient.h"
#include "net/SioPacket_private.h"

namespace {

// A client whose handlers check what they are handed instead of printing it.
class CheckingClient : public SioClient {
  public:
    CheckingClient(const char* data, size_t length) : data_(data), length_(length) {}
    void feed() { onRecv(data_, length_); }

    void onHandshakeError(const char*) override {}
    void onError(const char* text) override { zrfuzz::check(text != nullptr, "error text"); }
    void onConnected() override {}
    void onClose(const char*) override {}
    void onJson(const char* d, int n, const char* p, int pn) override { inside(d, n, p, pn); }
    void onMessage(const char* d, int n, const char* p, int pn) override { inside(d, n, p, pn); }
    void onEvent(const char* d, int n, const char* p, int pn) override { inside(d, n, p, pn); }
    void onAck(const char* d, int n, const char* p, int pn) override { inside(d, n, p, pn); }

  private:
    void inside(const char* data, int length, const char* packet, int packetLength) {
        zrfuzz::check(packet == data_ && packetLength == static_cast<int>(length_),
                      "the whole packet is the frame");
        zrfuzz::check(length >= 0 && data >= packet && data + length == packet + packetLength,
                      "the data part ends the packet");
    }

    const char* data_;
    size_t length_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // An exact-size copy, so reading one byte past the input is caught.
    std::string copy(reinterpret_cast<const char*>(bytes), size);
    char* data = size > 0 ? new char[size] : nullptr;
    if (size > 0) {
        std::memcpy(data, copy.data(), size);
    }

    SioPacket packet = classifySioPacket(data, size);
    zrfuzz::check(packet.dataOffset <= size, "the data part starts inside the packet");
    zrfuzz::check(size == 0 ? packet.type == '\0' : packet.type == data[0], "the type");

    SioHandshake handshake = parseSioHandshake(data, size);
    zrfuzz::check(handshake.sidLength <= 128 && handshake.sidLength <= size, "the sid's length");
    zrfuzz::check(handshake.heartbeatTimeout >= 0, "the heartbeat time-out");
    if (handshake.sidUsable) {
        zrfuzz::check(std::strcspn(handshake.sid, " /?#%\r\n") == handshake.sidLength,
                      "a usable sid stands in a path");
    }

    {
        CheckingClient client(data, size);
        client.feed();
    }
    delete[] data;
    zrfuzz::endOfInput();
    return 0;
}
