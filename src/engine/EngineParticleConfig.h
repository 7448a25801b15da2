#pragma once

#include <string>

#include "engine/EngineColor.h"
#include "engine/EngineGeometry.h"

namespace engine {

class EngineDictionary;

/// The description of a particle system, read from the engine's property-list format.
///
/// The root dictionary holds these keys (every value a <string>, <real>, <integer> or a
/// <true/>/<false/>; numbers as text). Sizes and distances are in points, times in seconds,
/// angles in degrees (0 along +x, counter-clockwise), colours the text "{r,g,b,a}" with
/// components from 0 to 1.
///
// clang-format off
/// | key                                | default       | meaning                                    |
/// |------------------------------------|---------------|--------------------------------------------|
/// | totalParticles                     | required      | most particles alive at once, 1 .. 100000  |
/// | emissionRate                       | total / life  | particles emitted per second (0: default)  |
/// | duration                           | -1            | seconds of emission; negative: endless     |
/// | life, lifeVariance                 | required, 0   | seconds a particle lives (life > 0)        |
/// | angle, angleVariance               | 90, 0         | direction at birth                         |
/// | speed, speedVariance               | 0, 0          | points per second at birth                 |
/// | gravityX, gravityY                 | 0, 0          | acceleration, points per second squared    |
/// | sourceVarianceX, sourceVarianceY   | 0, 0          | birth place within +- these of the emitter |
/// | startSize, startSizeVariance       | 8, 0          | diameter at birth                          |
/// | endSize, endSizeVariance           | -1, 0         | diameter at death; -1 keeps the start size |
/// | startColor, startColorVariance     | {1,1,1,1}, 0  | colour at birth                            |
/// | endColor, endColorVariance         | start, 0      | colour at death                            |
/// | textureFileName                    | none          | image; none draws untextured particles     |
/// | blendAdditive                      | false         | additive instead of alpha blending         |
// clang-format on
///
/// Each "...Variance" widens its value to value +- variance, picked per particle. Whether the
/// particles are drawn as quads or points is the choice of the class that creates the system.
struct EngineParticleConfig {
    static constexpr int kMaxParticles = 100000;
    static constexpr float kDurationInfinity = -1;
    static constexpr float kSizeEqualToStart = -1;

    int totalParticles = 0;
    float emissionRate = 0;
    float duration = kDurationInfinity;
    float life = 0;
    float lifeVariance = 0;
    float angle = 90;
    float angleVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    EnginePoint gravity;
    EnginePoint sourceVariance;
    float startSize = 8;
    float startSizeVariance = 0;
    float endSize = kSizeEqualToStart;
    float endSizeVariance = 0;
    EngineColor4F startColor;
    EngineColor4F startColorVariance{0, 0, 0, 0};
    EngineColor4F endColor;
    EngineColor4F endColorVariance{0, 0, 0, 0};
    /// As the file names it.
    std::string textureFileName;
    /// The file to load: the name through the path hook ("asset" kind), or, when that names no
    /// file, the name next to the property-list file. Empty without a texture.
    std::string texturePath;
    bool blendAdditive = false;

    /// Reads the file (resolved by the file access); false after a log line when it is missing,
    /// not a property list, or holds a missing or invalid value.
    bool initWithFile(const std::string& plistFile);
    /// The same from a dictionary already read; `folder` (ending in "/" or empty) is where a
    /// texture next to the file would be, `sourceName` names it in log lines.
    bool initWithDictionary(EngineDictionary* dict, const std::string& folder,
                            const std::string& sourceName);

    /// "{r,g,b,a}" with four numbers; false (out unchanged) otherwise.
    static bool colorFromString(const std::string& text, EngineColor4F& out);
};

}  // namespace engine
