#include "app/ResourceNameHook.h"

#include <type_traits>

#include "app/AppInformation.h"
#include "engine/EngineFileUtils.h"

namespace engine {

// Checked here so that a change to the engine's hook type breaks the build, not the boot.
static_assert(std::is_same<decltype(&tarskGetRealFileName), EnginePathConversionFunc>::value,
              "tarskGetRealFileName must match the engine's path-conversion hook");

std::string tarskGetRealFileName(const std::string& name, const std::string& type) {
    return AppInformation::getInstance()->getRealFileName(name, type);
}

}  // namespace engine
