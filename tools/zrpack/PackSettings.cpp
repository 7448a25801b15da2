/*
 * Obtains the script key and the default version for a package from either the configuration in
 * the library or a given file. load picks the source, reads two lists of eight indexes from it,
 * and passes them to the shared AppInformation object, which fills in the key. Every check comes
 * before that hand-over, so a failed load leaves the key as it was.
 */
#include "zrpack/PackSettings.h"

#include <openssl/crypto.h>

#include <climits>
#include <vector>

#include "app/AppInformation.h"
#include "app/BuildConfig.h"

namespace {

bool eightIndexes(const BuildConfig& config, const char* key, std::vector<int>& out,
                  std::string& error) {
    std::vector<long long> values;
    // Asks for values within the int range, because assign below narrows them to int. On failure
    // out is not changed.
    if (!config.getIntList(key, INT_MIN, INT_MAX, values) || values.size() != 8) {
        error = std::string(key) + ": eight integers are needed";
        return false;
    }
    out.assign(values.begin(), values.end());
    return true;
}

}  // namespace

PackSettings::~PackSettings() {
    // A plain memset just before the object ends may be optimised away; OPENSSL_cleanse is made to
    // stay.
    OPENSSL_cleanse(key_, sizeof key_);
}

bool PackSettings::load(const std::string& configPath, std::string& error) {
    const BuildConfig& builtIn = BuildConfig::shared();
    BuildConfig fromFile;
    // Points at one of the two configurations without copying; fromFile is declared at function
    // level so that it outlives its use through this pointer.
    const BuildConfig* config = &builtIn;
    if (configPath.empty()) {
        if (builtIn.origin().empty()) {
            error = "the library carries no build configuration";
            return false;
        }
        origin_ = "the library's build configuration";
    } else {
        std::string text;
        if (!BuildConfig::readFile(configPath, text)) {
            error = configPath + ": cannot be read";
            return false;
        }
        std::string why;
        if (!fromFile.parse(text, &why)) {
            error = configPath + ": " + why;
            return false;
        }
        // The library looks key indexes up in its own word table, so a package keyed from
        // another table would never load with it.
        if (fromFile.keyWords().empty()) {
            error = configPath + ": key_words: missing or malformed";
            return false;
        }
        if (fromFile.keyWords() != builtIn.keyWords()) {
            error = configPath +
                    ": key_words differ from the library's; build zrpack with "
                    "-DZR_BUILD_CONFIG=" +
                    configPath + " to package for that build";
            return false;
        }
        config = &fromFile;
        origin_ = configPath;
    }

    std::vector<int> a;
    std::vector<int> b;
    if (!eightIndexes(*config, "script_key_list_a", a, error) ||
        !eightIndexes(*config, "script_key_list_b", b, error)) {
        // eightIndexes names only the setting, so the source is put in front here.
        error = origin_ + ": " + error;
        return false;
    }
    defaultVersion_ = config->get("packaged_app_version");

    // This object is shared by the whole process, so loading changes its index lists for other
    // users too. Both lists must be set before generate_key, which receives nothing but the output
    // buffer.
    AppInformation* info = AppInformation::getInstance();
    info->setScreen1Param(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    info->setScreen2Param(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    info->generate_key(key_);
    return true;
}
