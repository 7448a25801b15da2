/*
 * Turns a particle property list into a checked set of settings. initWithFile locates and loads
 * the dictionary, then hands it with its folder to initWithDictionary, which resets the object,
 * reads the values, and only then checks ranges and fills in derived ones. Numbers, colours and
 * the flag go through a local Reader whose single error flag lets reading continue past a bad
 * value, so the result is tested once after all those reads. A failed read can leave defaults and
 * file values mixed in the object, so it is meant to be used only after a true result.
 */
#include "engine/EngineParticleConfig.h"

#include <cmath>
#include <cstdlib>

#include "engine/EngineDictionary.h"
#include "engine/EngineFileUtils.h"
#include "engine/EngineLog.h"
#include "engine/EngineString.h"

namespace engine {

namespace {

// The text must be used up to its end: "12 " gives 12, while "12px" stops at the p and fails.
// strtod also accepts "inf" and "nan", which the isfinite test turns away. out is written only on
// success.
bool parseNumber(const std::string& text, double& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) {
        ++end;
    }
    if (end == s || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    out = v;
    return true;
}

// Reads the keys of one dictionary, remembering the first bad one.
class Reader {
  public:
    // source is held by reference, so the string must outlive the reader.
    Reader(EngineDictionary* dict, const std::string& source) : dict_(dict), source_(source) {}

    bool has(const char* key) const { return dict_->objectForKey(key) != nullptr; }

    // An absent optional key leaves out untouched, which is how the field's default survives.
    void number(const char* key, float& out, bool required = false) {
        EngineObject* object = dict_->objectForKey(key);
        if (object == nullptr) {
            if (required) {
                bad(key, "is missing");
            }
            return;
        }
        auto* s = dynamic_cast<EngineString*>(object);
        double v = 0;
        // The 1e30 limit lies well inside float range (about 3.4e38), so the cast below cannot
        // overflow.
        if (s == nullptr || !parseNumber(s->getString(), v) || std::fabs(v) > 1e30) {
            bad(key, "is not a number");
            return;
        }
        out = static_cast<float>(v);
    }

    void color(const char* key, EngineColor4F& out) {
        EngineObject* object = dict_->objectForKey(key);
        if (object == nullptr) {
            return;
        }
        auto* s = dynamic_cast<EngineString*>(object);
        if (s == nullptr || !EngineParticleConfig::colorFromString(s->getString(), out)) {
            bad(key, "is not a colour {r,g,b,a}");
        }
    }

    // The cast gives null both for an absent key and for a value that is not a string. Either way
    // the default stays and no error is recorded.
    void flag(const char* key, bool& out) {
        auto* s = dynamic_cast<EngineString*>(dict_->objectForKey(key));
        if (s != nullptr) {
            out = s->boolValue();
        }
    }

    void bad(const char* key, const char* what) {
        if (ok_) {
            engineLog("EngineParticleConfig: %s: %s %s", source_.c_str(), key, what);
        }
        ok_ = false;
    }
    bool ok() const { return ok_; }

  private:
    EngineDictionary* dict_;
    const std::string& source_;
    bool ok_ = true;
};

}  // namespace

// Components are gathered in a local array and out is written after the last check. The first
// three numbers must be followed by a comma and the fourth by the brace, so "{1,1,1}" fails at the
// third, where a brace stands in place of a comma.
bool EngineParticleConfig::colorFromString(const std::string& text, EngineColor4F& out) {
    const char* p = text.c_str();
    while (*p == ' ') {
        ++p;
    }
    if (*p != '{') {
        return false;
    }
    ++p;
    float c[4];
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v)) {
            return false;
        }
        c[i] = static_cast<float>(v);
        p = end;
        while (*p == ' ') {
            ++p;
        }
        if (*p != (i < 3 ? ',' : '}')) {
            return false;
        }
        ++p;
    }
    while (*p == ' ') {
        ++p;
    }
    if (*p != '\0') {
        return false;
    }
    out = EngineColor4F{c[0], c[1], c[2], c[3]};
    return true;
}

bool EngineParticleConfig::initWithFile(const std::string& plistFile) {
    EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
    std::string full = files->fullPathFromRelativePath(plistFile);
    EngineDictionary* dict = files->dictionaryWithContentsOfFile(full);
    if (dict == nullptr) {
        engineLog("EngineParticleConfig: %s: cannot read the particle file", plistFile.c_str());
        return false;
    }
    // "data/fx/fire.plist" gives the folder "data/fx/". The slash is kept so that a texture name
    // can be appended directly; a path without a slash gives an empty folder.
    std::size_t slash = full.rfind('/');
    return initWithDictionary(dict, slash == std::string::npos ? "" : full.substr(0, slash + 1),
                              full);
}

bool EngineParticleConfig::initWithDictionary(EngineDictionary* dict, const std::string& folder,
                                              const std::string& sourceName) {
    *this = EngineParticleConfig();
    // The reset has already run, so a null dictionary leaves plain defaults behind.
    if (dict == nullptr) {
        return false;
    }
    Reader r(dict, sourceName);
    // Whole numbers up to 100000 are exact in a float, so the count can be read like the other
    // numbers and tested for wholeness afterwards.
    float total = 0;
    r.number("totalParticles", total, true);
    r.number("emissionRate", emissionRate);
    r.number("duration", duration);
    r.number("life", life, true);
    r.number("lifeVariance", lifeVariance);
    r.number("angle", angle);
    r.number("angleVariance", angleVariance);
    r.number("speed", speed);
    r.number("speedVariance", speedVariance);
    r.number("gravityX", gravity.x);
    r.number("gravityY", gravity.y);
    r.number("sourceVarianceX", sourceVariance.x);
    r.number("sourceVarianceY", sourceVariance.y);
    r.number("startSize", startSize);
    r.number("startSizeVariance", startSizeVariance);
    r.number("endSize", endSize);
    r.number("endSizeVariance", endSizeVariance);
    r.color("startColor", startColor);
    r.color("startColorVariance", startColorVariance);
    // Must come between the two reads: startColor has to be final, and a later copy would
    // overwrite the file's own endColor.
    endColor = startColor;
    r.color("endColor", endColor);
    r.color("endColorVariance", endColorVariance);
    r.flag("blendAdditive", blendAdditive);
    if (!r.ok()) {
        return false;
    }
    if (total < 1 || total > kMaxParticles || total != std::floor(total)) {
        r.bad("totalParticles", "must be a whole number from 1 to 100000");
        return false;
    }
    totalParticles = static_cast<int>(total);
    if (!(life > 0)) {
        r.bad("life", "must be positive");
        return false;
    }
    if (emissionRate < 0) {
        r.bad("emissionRate", "must not be negative");
        return false;
    }
    // 200 particles living 4 s give 50 per second, the rate at which births balance deaths with
    // the system full.
    if (emissionRate == 0) {
        emissionRate = static_cast<float>(totalParticles) / life;
    }
    if (duration < 0) {
        duration = kDurationInfinity;
    }
    // The comparison with -1 is exact, so an endSize of -2 or -0.5 is rejected.
    if (startSize < 0 || (endSize < 0 && endSize != kSizeEqualToStart)) {
        r.bad("startSize / endSize", "must not be negative (endSize may be -1)");
        return false;
    }

    auto* texture = dynamic_cast<EngineString*>(dict->objectForKey("textureFileName"));
    if (texture != nullptr && !texture->getString().empty()) {
        EngineFileUtils* files = EngineFileUtils::sharedFileUtils();
        textureFileName = texture->getString();
        texturePath = files->fullPathFromRelativePath(files->convertPath(textureFileName, "asset"));
        std::string beside = textureFileName[0] == '/' ? textureFileName : folder + textureFileName;
        // The file next to the property list is taken only when the first path is missing and this
        // one exists. With neither present texturePath keeps the first path and the call still
        // succeeds, so a missing image shows up only at loading.
        if (!files->isFileExist(texturePath) && files->isFileExist(beside)) {
            texturePath = beside;
        }
    }
    return true;
}

}  // namespace engine
