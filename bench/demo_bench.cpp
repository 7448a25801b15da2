// The village as a player meets it, at 480x800 headless on Mesa: boot to the first frame, and
// the frame time over the recorded session, beside the goals (boot within 400 ms, a frame
// within 10 ms). The player runs as its own process, as `make run` runs it.
//
// Boot is the wall time of a one-frame run from start to exit (so an upper bound: it also
// holds the exit), median of 7. Frame time is update + draw of every frame of the session
// from the player's --stats-file; the process's CPU time per frame is printed beside it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "support/ProgramRun.h"

namespace {

constexpr double kBootGoalMs = 400;
constexpr double kFrameGoalMs = 10;
constexpr int kBootRuns = 7;
constexpr int kSessionFrames = 240;

double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * values.size()));
    return values[at];
}

void report(const char* name, double ms, double goalMs) {
    std::printf("%-44s %9.2f ms   goal <= %5.1f ms   %s\n", name, ms, goalMs,
                ms <= goalMs ? "met" : "NOT met");
    std::printf("zr-bench|%s|%.3f|-|-|<= %.0f us|%s\n", name, ms * 1e3, goalMs * 1e3,
                ms <= goalMs ? "yes" : "no");
}

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const std::string work = fs::temp_directory_path() / "zr-demo-bench";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::vector<std::string> common{"--headless", "--no-error-report", "--size",
                                          "480x800",    "--fixed-dt",        "0.05"};
    std::string output;

    std::vector<double> boots;
    for (int i = 0; i < kBootRuns; ++i) {
        std::vector<std::string> args = common;
        const std::string data = work + "/boot" + std::to_string(i);
        args.insert(args.end(), {"--frames", "1", "--data", data, ZR_VILLAGE_PACKAGE_DIR});
        const auto start = std::chrono::steady_clock::now();
        if (zrtest::runProgram(ZR_PLAYER_EXE, args, work + "/boot.txt", output) != 0) {
            std::fprintf(stderr, "demo_bench: the village did not boot:\n%s\n", output.c_str());
            return 1;
        }
        boots.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }

    const std::string stats = work + "/frames.txt";
    std::vector<std::string> args = common;
    args.insert(args.end(),
                {"--frames", std::to_string(kSessionFrames), "--replay", ZR_VILLAGE_SESSION,
                 "--stats-file", stats, "--data", work + "/session", ZR_VILLAGE_PACKAGE_DIR});
    const double cpuBefore = childCpuMs();
    if (zrtest::runProgram(ZR_PLAYER_EXE, args, work + "/session.txt", output) != 0) {
        std::fprintf(stderr, "demo_bench: the session failed:\n%s\n", output.c_str());
        return 1;
    }
    const double cpuMs = childCpuMs() - cpuBefore;

    std::vector<double> frames;
    std::ifstream in(stats);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        int frame = 0;
        double update = 0, draw = 0;
        if (fields >> frame >> update >> draw) {
            frames.push_back(update + draw);
        }
    }
    if (frames.empty()) {
        std::fprintf(stderr, "demo_bench: no frame statistics in %s\n", stats.c_str());
        return 1;
    }
    double sum = 0;
    for (double t : frames) {
        sum += t;
    }

    std::printf("village at 480x800, headless, %zu frames of the recorded session\n",
                frames.size());
    report("demo: boot to first frame (median)", zrbench::median(boots), kBootGoalMs);
    report("demo: frame time, mean", sum / frames.size(), kFrameGoalMs);
    report("demo: frame time, 99th percentile", percentile(frames, 0.99), kFrameGoalMs);
    std::printf("%-44s %9.2f ms   (whole process, boot included)\n", "demo: CPU time per frame",
                cpuMs / frames.size());
    fs::remove_all(work);
    return 0;
}
