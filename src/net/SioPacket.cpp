/*
 * Splits raw socket.io 0.9 text: one function locates a packet's type and data, the other copies
 * the sid and heartbeat time-out out of the handshake reply. Neither reads past the given length.
 */
#include <climits>

#include "net/SioPacket_private.h"

SioPacket classifySioPacket(const char* data, size_t length) {
    SioPacket packet;
    if (length == 0) {
        return packet;
    }
    packet.type = data[0];
    packet.dataOffset = length;
    int colons = 0;
    // Stops at the third colon, so colons inside the data don't count: `5:::{"a":1}` gives offset
    // 4, while `2::` has only two and keeps offset 3, its length.
    for (size_t i = 0; i < length; ++i) {
        if (data[i] == ':' && ++colons == 3) {
            packet.dataOffset = i + 1;
            break;
        }
    }
    return packet;
}

namespace {

// The sid goes into the upgrade request's path: only URL-unreserved characters may, so a
// reply cannot smuggle spaces, line breaks or other path parts into it.
bool isSidCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

SioHandshake parseSioHandshake(const char* reply, size_t length) {
    SioHandshake handshake;
    size_t at = 0;
    bool usable = true;
    // The limit of 128 leaves the last of the 129 bytes zero, so sid stays terminated.
    while (at < length && reply[at] != ':' && handshake.sidLength < 128) {
        usable = usable && isSidCharacter(reply[at]);
        handshake.sid[handshake.sidLength++] = reply[at++];
    }
    handshake.sidUsable = usable && handshake.sidLength > 0;
    if (at < length && reply[at] == ':') {
        ++at;
        long long value = 0;
        for (int digits = 0; digits < 10 && at < length && reply[at] >= '0' && reply[at] <= '9';
             ++digits) {
            value = value * 10 + (reply[at++] - '0');
        }
        // Ten digits reach 9999999999, which fits long long but not int, hence the clamp.
        handshake.heartbeatTimeout = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    }
    return handshake;
}
