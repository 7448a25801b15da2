#pragma once

// The comparison every benchmark ends with. A run that compares with a peer sets the counters
// "ours" and "peer" (microseconds per operation, timed side by side in the same iterations)
// and "goal" (the most ours / peer may be; 0 when there is none). After all repetitions one
// line per benchmark gives the medians of ours, of the peer and of the repetitions' ratios:
//
//   zr-bench|<benchmark>|<ours us>|<peer us>|<ratio>|<goal>|<met>
//
// scripts/bench collects these lines of every program into one table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zrbench {

inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

/// Prints one comparison line: medians of ours and the peer (microseconds per operation), the
/// median ratio of the repetitions, and the goal on it (0: none).
inline void printComparison(const std::string& name, double ours, double peer, double ratio,
                            double goal) {
    char goalText[32] = "-";
    const char* met = "-";
    if (goal > 0) {
        std::snprintf(goalText, sizeof goalText, "<= %.2f", goal);
        met = ratio <= goal ? "yes" : "no";
    }
    std::printf("zr-bench|%s|%.3f|%.3f|%.3f|%s|%s\n", name.c_str(), ours, peer, ratio, goalText,
                met);
}

/// Prints as the console does and keeps the comparison counters of every repetition.
class ComparisonReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            auto ours = run.counters.find("ours");
            auto peer = run.counters.find("peer");
            if (ours == run.counters.end() || peer == run.counters.end()) {
                continue;
            }
            Series& s = series_[run.run_name.str()];
            s.ours.push_back(ours->second.value);
            s.peer.push_back(peer->second.value);
            if (peer->second.value > 0) {
                s.ratios.push_back(ours->second.value / peer->second.value);
            }
            auto goal = run.counters.find("goal");
            s.goal = goal != run.counters.end() ? goal->second.value : 0;
        }
    }

    void printSummary() const {
        // The console's last colour code must not open the first line.
        std::printf("\n");
        std::fflush(stdout);
        for (const auto& [name, s] : series_) {
            printComparison(name, median(s.ours), median(s.peer), median(s.ratios), s.goal);
        }
        std::fflush(stdout);
    }

  private:
    struct Series {
        std::vector<double> ours;
        std::vector<double> peer;
        std::vector<double> ratios;
        double goal = 0;
    };
    std::map<std::string, Series> series_;
};

/// Sets the comparison counters of a run from the total times of its iterations.
inline void setComparison(benchmark::State& state, double oursSeconds, double peerSeconds,
                          double operationsPerIteration, double goal) {
    const double ops = static_cast<double>(state.iterations()) * operationsPerIteration;
    if (ops <= 0) {
        return;
    }
    state.counters["ours"] = oursSeconds * 1e6 / ops;
    state.counters["peer"] = peerSeconds * 1e6 / ops;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
    state.counters["goal"] = goal;
}

/// The same from figures per operation already taken (microseconds).
inline void setComparisonPerOperation(benchmark::State& state, double oursUs, double peerUs,
                                      double goal) {
    state.counters["ours"] = oursUs;
    state.counters["peer"] = peerUs;
    state.counters["ratio"] = peerUs > 0 ? oursUs / peerUs : 0;
    state.counters["goal"] = goal;
}

/// Initialises Google Benchmark with `repetitions` repetitions unless the command line sets
/// them; false when an argument is not understood.
inline bool initialize(int& argc, char**& argv, int repetitions = 5) {
    static std::vector<char*> args;
    static std::string flag;
    args.assign(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) {
        given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    }
    if (!given) {
        flag = "--benchmark_repetitions=" + std::to_string(repetitions);
        args.push_back(flag.data());
    }
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

/// Runs the selected benchmarks and prints the comparison lines.
inline void runAndSummarize() {
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
}

}  // namespace zrbench
