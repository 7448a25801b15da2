#pragma once

#include <string>

namespace engine {

/// The engine's path-conversion hook (matches EnginePathConversionFunc): the settings
/// object's resource-name resolver.
std::string tarskGetRealFileName(const std::string& name, const std::string& type);

}  // namespace engine
