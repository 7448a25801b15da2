#pragma once

#include <string>

#include "framework/InjectionResult.h"

namespace velk {

/// Answers with one instance of a class, made on the first request and kept while mapped.
class InjectSingletonResult : public InjectionResult {
  public:
    explicit InjectSingletonResult(std::string className) : className(std::move(className)) {}
    ~InjectSingletonResult() override;

    engine::EngineObject* getResponse(IZrInjector* injector) override;

  private:
    std::string className;
    engine::EngineObject* instance = nullptr;
};

}  // namespace velk
