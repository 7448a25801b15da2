#pragma once

#include "engine/EngineColor.h"

namespace engine {

/// Nodes with a colour and an opacity (sprites, labels, colour layers); fades act on these.
class EngineRGBAProtocol {
  public:
    virtual ~EngineRGBAProtocol() = default;
    virtual void setColor(const EngineColor3B& color) = 0;
    virtual EngineColor3B getColor() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
};

}  // namespace engine
