#pragma once

#include <string>

#include "engine/EngineObject.h"

/// One event of the socket channel as scripts receive it: the kind (0 closed, 1 connected,
/// 3 message, 4 JSON, 5 event, 6 ack, 7 error) and its text. hasValue is set once the
/// message has been handed to a script.
class SocketMessage : public engine::EngineObject {
  public:
    SocketMessage() = default;
    SocketMessage(int kind, std::string text) : str(std::move(text)), type(kind) {}

    std::string str;
    int type = 0;
    bool hasValue = false;
};
