// zrpack: builds the package that release mode loads from a game's source folder, and
// prints encrypted scripts back.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ToolOption.h"
#include "zrpack/GamePackager.h"
#include "zrpack/PackSettings.h"
#include "zrpack/ScriptCipher.h"

namespace {

const int kExitFailure = 1;
const int kExitUsage = 2;

void printUsage(std::FILE* out) {
    std::fputs(
        "Usage: zrpack [--config FILE] [--version V] SOURCE_DIR OUTPUT_DIR\n"
        "       zrpack [--config FILE] decrypt FILE\n"
        "       zrpack --help\n"
        "\n"
        "Builds from a game's source folder the package that release mode loads. Every\n"
        "script/**/*.lua is encrypted with the build's script key and listed as the module\n"
        "of its dotted path (script/ui/hud.lua is the module ui.hud); every other file is\n"
        "an asset listed under its path in the folder. Names starting with \".\" are left\n"
        "out. Each file lands at OUTPUT_DIR/release/<its path>, and the resource library at\n"
        "OUTPUT_DIR/release/FILE36D/keobsucqivz3um5gexczhotaut199rjp4mf00e lists them in the\n"
        "table version_<V>. OUTPUT_DIR is replaced only once the package is complete, and\n"
        "only when it is missing, empty or an earlier package.\n"
        "\n"
        "  --config FILE  the build configuration to read (default: the one built into\n"
        "                 libzrcore); its key_words must be the library's\n"
        "  --version V    the content version (default: the configuration's\n"
        "                 packaged_app_version, the version a fresh install runs)\n"
        "  decrypt FILE   print the text of an encrypted script\n"
        "  -h, --help     print this text\n"
        "\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage.\n",
        out);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "zrpack: %s\n", message.c_str());
    std::fprintf(stderr, "Try 'zrpack --help'.\n");
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "zrpack: %s\n", message.c_str());
    return kExitFailure;
}

// Reads the whole file into memory, opens it with ScriptCipher and writes the text to stdout;
// messages go to stderr, so redirected output holds nothing but the script.
int decrypt(const PackSettings& settings, const std::string& path) {
    std::error_code ec;
    // Some platforms let a directory be opened as a stream, so it is ruled out first. With the
    // error_code overload a missing path yields false instead of throwing, and the read check
    // below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        return failure(path + ": not a file");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        // An empty file sets the fail bit on bytes, not on in, so it passes the read check and is
        // left to open() to judge.
        bytes << in.rdbuf();
    }
    if (!in || in.bad()) {
        return failure(path + ": cannot be read");
    }
    std::string text;
    if (!ScriptCipher(settings.scriptKey()).open(bytes.str(), text)) {
        return failure(path + ": not a script encrypted with the key of " + settings.origin());
    }
    // Flushing here brings out errors of buffered output, such as a full disk, while the exit
    // status can still report them.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        return failure("standard output: write failed");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    std::string version;
    bool versionGiven = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* option, std::string& out) {
            return tools::optionValue(argc, argv, i, option, out);
        };
        // Arguments are handled left to right and the first decisive one wins: "--help --bogus"
        // prints the help and returns 0, while "--bogus --help" is a usage error.
        if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            return 0;
        } else if (value("--config", configPath)) {
            // An empty path is what load() gets when the option is absent, so an empty value must
            // not pass for a chosen file.
            if (configPath.empty()) {
                return usageError("--config needs a file");
            }
        } else if (value("--version", version)) {
            // Recorded apart from the string, because decrypt must reject the option and the
            // default applies only when it was not given.
            versionGiven = true;
        } else if (arg == "--") {
            // Everything after "--" is an operand, even with a leading dash: "-- -src out" yields
            // "-src" and "out".
            operands.insert(operands.end(), argv + i + 1, argv + argc);
            // A lone "-" fails the size test and counts as an operand.
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // The two known options get here only when value() did not accept them above, hence
            // the separate message.
            return usageError(arg == "--config" || arg == "--version" ? arg + " needs a value"
                                                                      : "unknown option " + arg);
        } else {
            operands.push_back(arg);
        }
    }
    // The first operand alone selects the mode, even after "--", so a source folder named decrypt
    // has to be written as "./decrypt".
    bool decrypting = !operands.empty() && operands[0] == "decrypt";
    if (operands.size() != 2) {
        return usageError(decrypting ? "decrypt takes one FILE"
                                     : "SOURCE_DIR and OUTPUT_DIR are needed");
    }
    if (decrypting && versionGiven) {
        return usageError("--version has no meaning for decrypt");
    }

    PackSettings settings;
    std::string error;
    if (!settings.load(configPath, error)) {
        return failure(error);
    }
    if (decrypting) {
        return decrypt(settings, operands[1]);
    }
    if (!versionGiven) {
        version = settings.defaultVersion();
        if (version.empty()) {
            return failure(settings.origin() + ": packaged_app_version is missing; give --version");
        }
    }
    // The cipher stores the key pointer without copying the bytes, so settings has to stay alive
    // until packing is over.
    ScriptCipher cipher(settings.scriptKey());
    GamePackager packager(cipher, version);
    bool ok = packager.pack(operands[0], operands[1], error);
    // Printed before the result is checked, so that warnings collected ahead of a failure are
    // shown too.
    for (const std::string& warning : packager.warnings()) {
        std::fprintf(stderr, "zrpack: warning: %s\n", warning.c_str());
    }
    if (!ok) {
        return failure(error);
    }
    std::printf("zrpack: %s: %d scripts, %d assets, version %s\n", operands[1].c_str(),
                packager.scriptCount(), packager.assetCount(), version.c_str());
    return 0;
}
