#pragma once

namespace engine {
class EngineObject;
}

namespace velk {

class IZrInjector;

/// How an injector answers one mapped key. Owned by its configuration.
class InjectionResult {
  public:
    InjectionResult() = default;
    virtual ~InjectionResult() = default;
    InjectionResult(const InjectionResult&) = delete;
    InjectionResult& operator=(const InjectionResult&) = delete;

    /// An object made or kept for the request; null by default.
    virtual engine::EngineObject* getResponse(IZrInjector* injector) {
        (void)injector;
        return nullptr;
    }
    /// The mapped object of a value result; null by default.
    virtual engine::EngineObject* getReleaseAbleRespose(IZrInjector* injector) {
        (void)injector;
        return nullptr;
    }

    bool isValue = false;
};

}  // namespace velk
