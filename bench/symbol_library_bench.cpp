// Loading a large generated symbol library (thousands of symbols, with layers, key frames and
// elements) into a registry, against parsing the same file with pugixml alone (read the same
// way, parsed in place with the default options), in the same iterations; the comparison line
// gives the medians of the repetitions.
//
// Run: symbol_library_bench [--benchmark_...] ; $ZR_BENCH_SYMBOLS sets the number of symbols
// (4000).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "BenchReport.h"
#include "app/AppInformation.h"
#include "engine/EngineAutoreleasePool.h"
#include "engine/EngineFileUtils.h"
#include "movieclip/ZrMovieClipInfoLib.h"
#include "movieclip/ZrMovieclipInitFromXml.h"

namespace {

int symbolCount() {
    const char* text = std::getenv("ZR_BENCH_SYMBOLS");
    int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 4000;
}

void pair(std::ostringstream& out, const char* indent, const std::string& key, const char* type,
          const std::string& value) {
    out << indent << "<key>" << key << "</key><" << type << ">" << value << "</" << type << ">\n";
}

// A symbol with two layers of two key frames, each with a bitmap, a nested symbol and a text.
void writeSymbol(std::ostringstream& out, int index, int count) {
    out << "<key>sym_" << index << "</key>\n<dict>\n";
    pair(out, "\t", "frameCount", "integer", "24");
    pair(out, "\t", "frameRate", "integer", "30");
    pair(out, "\t", "width", "integer", "120");
    pair(out, "\t", "height", "integer", "80");
    pair(out, "\t", "layerCount", "integer", "2");
    out << "\t<key>layerDict</key>\n\t<dict>\n";
    for (int layer = 0; layer < 2; ++layer) {
        out << "\t<key>" << layer << "</key>\n\t<dict>\n";
        pair(out, "\t\t", "frameCount", "integer", "24");
        pair(out, "\t\t", "keyFrameCount", "integer", "2");
        out << "\t\t<key>keyFrameDict</key>\n\t\t<dict>\n";
        for (int key = 0; key < 2; ++key) {
            out << "\t\t<key>" << key << "</key>\n\t\t<dict>\n";
            pair(out, "\t\t\t", "startFrame", "integer", std::to_string(key * 12));
            if (key == 0) {
                pair(out, "\t\t\t", "motionEndFrameIndex", "integer", "12");
            }
            pair(out, "\t\t\t", "elementNum", "integer", "3");
            out << "\t\t\t<key>elementDict</key>\n\t\t\t<dict>\n";
            for (int e = 0; e < 3; ++e) {
                out << "\t\t\t<key>" << e << "</key>\n\t\t\t<dict>\n";
                const char* ind = "\t\t\t\t";
                int type = e == 0 ? 2 : e == 1 ? 1 : 4;
                pair(out, ind, "type", "integer", std::to_string(type));
                std::string lib = e == 1
                                      ? "sym_" + std::to_string((index + 1) % count)
                                      : "elem_" + std::to_string(index) + "_" + std::to_string(e);
                pair(out, ind, "libName", "string", lib);
                pair(out, ind, "instanceName", "string", "inst_" + std::to_string(e));
                pair(out, ind, "depth", "integer", std::to_string(e + 1));
                pair(out, ind, "position", "string", "{12.5,-30}");
                pair(out, ind, "rect", "string", "{{0,0},{64,32}}");
                pair(out, ind, "transformationPoint", "string", "{32,16}");
                pair(out, ind, "scaleValue", "string", "{1,1}");
                pair(out, ind, "rotation", "real", "0");
                pair(out, ind, "skewValue", "string", "{0,0}");
                pair(out, ind, "transformValue", "string", "{0,0}");
                for (const char* m :
                     {"matrix_a", "matrix_b", "matrix_c", "matrix_d", "matrix_tx", "matrix_ty"}) {
                    pair(out, ind, m, "real", "1");
                }
                pair(out, ind, "alpha", "integer", "80");
                pair(out, ind, "width", "real", "64");
                pair(out, ind, "height", "real", "32");
                if (type == 2) {
                    pair(out, ind, "sourceName", "string", "frame.png");
                } else if (type == 4) {
                    pair(out, ind, "textOriginContext", "string", "hello");
                    pair(out, ind, "fontName", "string", "Arial");
                    pair(out, ind, "fontSize", "real", "12");
                    pair(out, ind, "textRed", "integer", "255");
                    pair(out, ind, "textGrain", "integer", "128");
                    pair(out, ind, "textBlue", "integer", "0");
                    pair(out, ind, "alignmentType", "integer", "1");
                }
                out << "\t\t\t</dict>\n";
            }
            out << "\t\t\t</dict>\n\t\t</dict>\n";
        }
        out << "\t\t</dict>\n\t</dict>\n";
    }
    out << "\t</dict>\n</dict>\n";
}

const std::string& libraryFile() {
    static const std::string path = [] {
        std::string file = "/tmp/zr-symbol-bench-" + std::to_string(::getpid()) + ".plist";
        std::ostringstream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << "<key>fileInfo</key><dict><key>pix</key><real>2</real></dict>\n"
            << "<key>libItemDict</key>\n<dict>\n";
        int count = symbolCount();
        for (int i = 0; i < count; ++i) {
            writeSymbol(out, i, count);
        }
        out << "</dict>\n</dict>\n</plist>\n";
        std::ofstream(file, std::ios::binary) << out.str();
        return file;
    }();
    return path;
}

long minorFaults() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration loads the file into a fresh registry and parses it with pugixml alone, one
// after the other. Releasing the descriptions afterwards is not part of the load: it is
// shown apart, as "release_us".
void BM_LoadSymbolLibraryVersusPugixmlParse(benchmark::State& state) {
    const std::string& file = libraryFile();
    size_t loaded = 0;
    double ours = 0;
    double peer = 0;
    double release = 0;
    long oursFaults = 0;
    long peerFaults = 0;
    for (auto _ : state) {
        long faults = minorFaults();
        auto start = std::chrono::steady_clock::now();
        {
            velk::ZrMovieClipInfoLib lib(true);
            velk::ZrMovieclipInitFromXml::acceptOneFileDictAutoChoseParser(file.c_str(), &lib);
            loaded = lib.getSymbolCount();
            ours += secondsSince(start);
            oursFaults += minorFaults() - faults;
            start = std::chrono::steady_clock::now();
            lib.clearInfo();
        }
        engine::EngineAutoreleasePool::instance()->drain();
        release += secondsSince(start);

        faults = minorFaults();
        start = std::chrono::steady_clock::now();
        // Read as the loader reads it, then parsed in place with pugixml's default options.
        std::string text;
        engine::EngineFileUtils::sharedFileUtils()->getFileData(file, text);
        pugi::xml_document doc;
        pugi::xml_parse_result result = doc.load_buffer_inplace(&text[0], text.size());
        benchmark::DoNotOptimize(result.status);
        peer += secondsSince(start);
        peerFaults += minorFaults() - faults;
        if (result.status != pugi::status_ok) {
            state.SkipWithError((std::string("pugixml did not parse the file: ") +
                                 result.description() + " at " + std::to_string(result.offset))
                                    .c_str());
            return;
        }
    }
    if (loaded != static_cast<size_t>(symbolCount())) {
        state.SkipWithError("the loader did not register every symbol");
        return;
    }
    state.counters["symbols"] = static_cast<double>(loaded);
    state.counters["release_us"] = release * 1e6 / static_cast<double>(state.iterations());
    // Page faults per load on each side: on a machine where they are dear, which side pays for
    // fresh memory can decide the ratio.
    state.counters["ours_faults"] =
        static_cast<double>(oursFaults) / static_cast<double>(state.iterations());
    state.counters["peer_faults"] =
        static_cast<double>(peerFaults) / static_cast<double>(state.iterations());
    zrbench::setComparison(state, ours, peer, 1, 1.5);
}

BENCHMARK(BM_LoadSymbolLibraryVersusPugixmlParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!zrbench::initialize(argc, argv)) {
        return 1;
    }
    // Freed memory stays with the process, so that after the first iteration neither side pays
    // page faults for memory the other just gave back: which side would pay them depends on
    // the allocator's trimming, not on the code timed. The fault counters show it.
    ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
    // Resource names are the generated file's path as it stands; nothing is logged per name.
    AppInformation* app = AppInformation::getInstance();
    app->search_file_from_reslib = false;
    app->android_dev_res_path_prefix = "";
    std::printf("%d symbols, %d elements each\n", symbolCount(), 12);
    zrbench::runAndSummarize();
    std::remove(libraryFile().c_str());
    return 0;
}
