#pragma once

#include <cstddef>

/// A received socket.io 0.9 packet, type:id:endpoint:data, split where the client needs it.
struct SioPacket {
    /// The first character (the packet type); '\0' for an empty packet.
    char type = '\0';
    /// Where the data part starts: after the third ':', or at the end when there are fewer.
    size_t dataOffset = 0;
};

/// Splits length bytes (zero bytes included, no terminator needed).
SioPacket classifySioPacket(const char* data, size_t length);

/// The handshake reply "sid:heartbeat:close:transports", as far as the client reads it.
struct SioHandshake {
    char sid[129] = {};
    size_t sidLength = 0;
    /// The heartbeat time-out in seconds; 0 when the reply names none.
    int heartbeatTimeout = 0;
    /// False when the sid holds a character that cannot stand in a URL path.
    bool sidUsable = false;
};

/// Reads the sid (the text before the first ':', at most 128 characters) and the decimal
/// heartbeat time-out of at most 10 digits after it.
SioHandshake parseSioHandshake(const char* reply, size_t length);
