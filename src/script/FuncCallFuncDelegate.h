#pragma once

// Native member-callback holders kept beside the script handles: each retains its object until
// it is destroyed, and calls nothing when it holds no object.

#include "engine/EngineObject.h"
#include "engine/EngineSelectors.h"

namespace engine {
class EngineNode;
}

/// Calls a member function without arguments.
class FuncCallFuncDelegate : public engine::EngineObject {
  public:
    FuncCallFuncDelegate(engine::EngineObject* object, engine::EngineSelectorCallFunc selector);
    /// Autoreleased.
    static FuncCallFuncDelegate* create(engine::EngineObject* object,
                                        engine::EngineSelectorCallFunc selector);
    ~FuncCallFuncDelegate() override;
    void doCallback();

  private:
    engine::EngineObject* object_;
    engine::EngineSelectorCallFunc selector_;
};

/// A holder called with a node (movie-clip frame callbacks).
class CallFuncNDelegateOb : public engine::EngineObject {
  public:
    virtual void doCallback(engine::EngineNode* node) = 0;
};

/// Calls a member function taking the node.
class FuncCallFuncNDelegate : public CallFuncNDelegateOb {
  public:
    FuncCallFuncNDelegate(engine::EngineObject* object, engine::EngineSelectorCallFuncN selector);
    /// Autoreleased.
    static FuncCallFuncNDelegate* create(engine::EngineObject* object,
                                         engine::EngineSelectorCallFuncN selector);
    ~FuncCallFuncNDelegate() override;
    void doCallback(engine::EngineNode* node) override;

  private:
    engine::EngineObject* object_;
    engine::EngineSelectorCallFuncN selector_;
};

/// Calls a member function taking an object (accelerometer callbacks).
class FuncCallFuncODelegate : public engine::EngineObject {
  public:
    FuncCallFuncODelegate(engine::EngineObject* object, engine::EngineSelectorCallFuncO selector);
    /// Autoreleased.
    static FuncCallFuncODelegate* create(engine::EngineObject* object,
                                         engine::EngineSelectorCallFuncO selector);
    ~FuncCallFuncODelegate() override;
    void doCallback(engine::EngineObject* argument);

  private:
    engine::EngineObject* object_;
    engine::EngineSelectorCallFuncO selector_;
};
