// zrclip: writes the symbol libraries, symbol indexes, texture atlases and texture indexes
// that the core reads, from a description file or a folder of images, and prints what such
// files hold.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ToolOption.h"
#include "zrclip/ClipBuilder.h"
#include "zrclip/Inspector.h"

namespace {

const int kExitFailure = 1;
const int kExitUsage = 2;

void printUsage(std::FILE* out) {
    std::fputs(
        "Usage: zrclip [--quiet] build DESCRIPTION OUTDIR\n"
        "       zrclip [--quiet] [--name N] [--max-size S] [--padding P] [--no-trim]\n"
        "              atlas PNG_DIR OUTDIR\n"
        "       zrclip inspect FILE\n"
        "       zrclip --help\n"
        "\n"
        "build    reads a description (JSON, comments allowed) of symbols, layers, key frames,\n"
        "         elements and tweens, and writes into OUTDIR, for the library L it names:\n"
        "         L.plist (the symbol library), L.symbols.plist (the symbol index),\n"
        "         L.atlas0.png/.plist ... (the atlas pages of its bitmaps) and\n"
        "         L.textures.plist (the texture index).\n"
        "atlas    packs every PNG below PNG_DIR (frame name: its path there) into\n"
        "         N.atlas0.png/.plist ... and N.textures.plist; N is PNG_DIR's name unless\n"
        "         --name gives one. Pages are powers of two up to --max-size (2048), with\n"
        "         --padding (2) empty pixels between images, trimmed of transparent borders\n"
        "         unless --no-trim.\n"
        "inspect  prints what a symbol library, an atlas page (.plist or .png), a texture\n"
        "         index or a symbol index holds.\n"
        "\n"
        "OUTDIR is replaced only once everything is written, and only when it is missing,\n"
        "empty or an earlier output of zrclip. Progress goes to standard error (--quiet: none).\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage.\n",
        out);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "zrclip: %s\n", message.c_str());
    std::fprintf(stderr, "Try 'zrclip --help'.\n");
    return kExitUsage;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "zrclip: %s\n", message.c_str());
    return kExitFailure;
}

// Accepts whole decimal numbers from 0 to 1048576 and leaves out untouched otherwise. The end
// pointer rejects trailing text such as "12x". Empty text needs its own test, because strtol then
// stops at the terminator and looks successful. A number too large for long comes back as the
// largest long and fails the range test, so errno need not be read.
bool parseInt(const std::string& text, int& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1 << 20) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// Reads all options first and collects the rest as operands, so options may stand before or after
// the command: "atlas --padding 4 in out" works too. The first operand picks the command; operand
// counts and option conflicts are checked before a builder is created.
int main(int argc, char** argv) {
    bool quiet = false;
    std::string name;
    clip::AtlasOptions options;
    bool atlasOptionGiven = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference, so each call looks at the argument the loop has reached. The
        // else-if chain below tries one option after another and stops at the first that matches.
        auto value = [&](const char* option, std::string& out) {
            return tools::optionValue(argc, argv, i, option, out);
        };
        std::string text;
        if (arg == "-h" || arg == "--help") {
            // Acts at once, so arguments after it are not checked.
            printUsage(stdout);
            return 0;
        } else if (arg == "-q" || arg == "--quiet") {
            quiet = true;
        } else if (value("--name", name)) {
            // The name becomes the start of the output file names, so a slash would point into
            // another folder.
            if (name.empty() || name.find('/') != std::string::npos) {
                return usageError("--name needs a file name without folders");
            }
        } else if (value("--max-size", text)) {
            // A power of two shares no bit with the number below it: 2048 & 2047 is 0, while 1536
            // & 1535 is 1024. The test against 16 comes first and also keeps out 0, which would
            // pass the bit test.
            if (!parseInt(text, options.maxSize) || options.maxSize < 16 ||
                (options.maxSize & (options.maxSize - 1)) != 0) {
                return usageError("--max-size needs a power of two from 16 on");
            }
            atlasOptionGiven = true;
        } else if (value("--padding", text)) {
            if (!parseInt(text, options.padding) || options.padding > 64) {
                return usageError("--padding needs a number from 0 to 64");
            }
            atlasOptionGiven = true;
        } else if (arg == "--no-trim") {
            options.trim = false;
            atlasOptionGiven = true;
        } else if (arg == "--") {
            // Everything after "--" is an operand, which allows folder names that begin with "-".
            operands.insert(operands.end(), argv + i + 1, argv + argc);
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A known option gets here only when value() did not accept it above, hence the
            // separate message. A lone "-" is no option and counts as an operand.
            return usageError(arg == "--name" || arg == "--max-size" || arg == "--padding"
                                  ? arg + " needs a value"
                                  : "unknown option " + arg);
        } else {
            operands.push_back(arg);
        }
    }
    if (operands.empty()) {
        return usageError("a command is needed: build, atlas or inspect");
    }
    const std::string command = operands[0];
    std::string error;
    if (command == "inspect") {
        if (operands.size() != 2) {
            return usageError("inspect takes one FILE");
        }
        if (!clip::Inspector().inspect(operands[1], std::cout, error)) {
            return failure(error);
        }
        // Output may still sit in the buffer; flushing first lets a failed write, such as on a
        // full disk, show in the stream state and so in the exit status.
        std::cout.flush();
        return std::cout ? 0 : failure("standard output: write failed");
    }
    if (command != "build" && command != "atlas") {
        return usageError("unknown command " + command);
    }
    if (operands.size() != 3) {
        return usageError(command + (command == "build" ? " takes DESCRIPTION and OUTDIR"
                                                        : " takes PNG_DIR and OUTDIR"));
    }
    if (command == "build" && (atlasOptionGiven || !name.empty())) {
        // A description carries its own atlas settings and library name.
        return usageError("build takes the atlas settings and the name from the description");
    }
    clip::Progress progress(quiet);
    clip::ClipBuilder builder(progress);
    bool ok;
    if (command == "build") {
        ok = builder.build(operands[1], operands[2], error);
    } else {
        if (name.empty()) {
            // The path is made absolute because "." has no usable name of its own. In the folder
            // /w/imgs, "." becomes /w/imgs/ after normalising; its file name is empty, so the
            // parent step gives /w/imgs and the name "imgs". For the root folder no name remains,
            // and "atlas" is used.
            std::filesystem::path dir = std::filesystem::absolute(operands[1]).lexically_normal();
            if (dir.filename().empty()) {
                dir = dir.parent_path();
            }
            name = dir.filename().empty() ? "atlas" : dir.filename().string();
        }
        ok = builder.atlas(operands[1], operands[2], name, options, error);
    }
    if (!ok) {
        return failure(error);
    }
    progress.say(builder.summary());
    return 0;
}
