#pragma once

#include "framework/InjectionResult.h"

namespace velk {

/// Answers with one mapped object, retained while mapped.
class InjectValueResult : public InjectionResult {
  public:
    explicit InjectValueResult(engine::EngineObject* value);
    ~InjectValueResult() override;

    engine::EngineObject* getReleaseAbleRespose(IZrInjector* injector) override;

  private:
    engine::EngineObject* value;
};

}  // namespace velk
