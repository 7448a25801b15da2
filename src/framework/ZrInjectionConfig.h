#pragma once

#include <string>

#include "engine/EngineObject.h"

namespace velk {

class InjectionResult;
class IZrInjector;
class ZrInjector;

/// One key of an injector (request class name and injection name) and how it is answered.
/// The configuration stays for the injector's life; mapping or unmapping changes its result.
class ZrInjectionConfig : public engine::EngineObject {
  public:
    ZrInjectionConfig(std::string request, std::string injectionName);
    ~ZrInjectionConfig() override;

    /// The answer to a request through `asker`: this configuration's own injector when it has
    /// one, else `asker`, makes or finds the object. Without a result the asking injector's
    /// ancestor mapping answers.
    engine::EngineObject* getResponse(IZrInjector* asker);
    /// Whether a request would be answered by this key or its ancestor mapping.
    bool hasResponse(IZrInjector* asker);

    /// Takes ownership; the previous result is destroyed at once (null unmaps).
    void setResult(InjectionResult* newResult);
    InjectionResult* getResult() const { return result; }
    /// Not retained.
    void setInjector(ZrInjector* newInjector) { injector = newInjector; }
    ZrInjector* getInjector() const { return injector; }

    const std::string& getRequest() const { return request; }
    const std::string& getInjectionName() const { return injectionName; }

  private:
    IZrInjector* answeringInjector(IZrInjector* asker) const;

    std::string request;
    std::string injectionName;
    ZrInjector* injector = nullptr;
    InjectionResult* result = nullptr;
};

}  // namespace velk
