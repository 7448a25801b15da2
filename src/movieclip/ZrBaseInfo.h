#pragma once

namespace velk {

/// Base of the symbol-library descriptions. Containers own their children and hand each
/// back with release(); nothing is changed after loading.
class ZrBaseInfo {
  public:
    ZrBaseInfo() = default;
    virtual ~ZrBaseInfo() = default;
    ZrBaseInfo(const ZrBaseInfo&) = delete;
    ZrBaseInfo& operator=(const ZrBaseInfo&) = delete;

    virtual void release() { delete this; }
    /// release() that accepts null.
    static void release(ZrBaseInfo* info) {
        if (info != nullptr) {
            info->release();
        }
    }
};

}  // namespace velk
