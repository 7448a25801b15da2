#pragma once

#include <string>

#include "framework/InjectionResult.h"

namespace velk {

/// Answers every request with a new instance of a class; the requester owns it.
class InjectClassResult : public InjectionResult {
  public:
    explicit InjectClassResult(std::string className) : className(std::move(className)) {}

    engine::EngineObject* getResponse(IZrInjector* injector) override;

  private:
    std::string className;
};

}  // namespace velk
