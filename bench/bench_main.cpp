#include <cstdio>
#include <map>
#include <utility>

#include "bench_support.h"

namespace moxbench {

void Register(const std::string& family, const std::string& impl, Body body) {
    for (const Size& s : Sizes()) {
        const std::string name = family + "/" + impl + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(name.c_str(), [body, s](benchmark::State& st) { body(st, s.w, s.h); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

void RegisterCopyRate(const std::string& family, double trafficBytesPerPixel) {
    Register(family, "memcpy", [trafficBytesPerPixel](benchmark::State& st, int w, int h) {
        const auto traffic = static_cast<int64_t>(trafficBytesPerPixel * w * h);
        const size_t n = static_cast<size_t>(traffic / 2);
        Buffer src(n), dst(n);
        Run(st, w, h, traffic, [&] { std::memcpy(dst.data(), src.data(), n); });
    });
}

namespace {

// Console output as usual, then the moxcc/peer ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions, pair the medians; otherwise the single runs.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            const std::string name = r.run_name.function_name;
            const size_t a = name.find('/');
            const size_t b = name.find('/', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            const std::string key = name.substr(0, a) + " @ " + name.substr(b + 1);
            rates_[key][name.substr(a + 1, b - a - 1)] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [key, impls] : rates_) {
            auto ours = impls.find("moxcc");
            if (ours == impls.end()) continue;
            for (const auto& [impl, rate] : impls) {
                if (impl == "moxcc" || rate <= 0) continue;
                if (!header) {
                    std::printf("\n%-60s %12s %12s %8s\n", "family @ size (vs peer)", "moxcc MP/s", "peer MP/s",
                                "ratio");
                    header = true;
                }
                std::printf("%-60s %12.1f %12.1f %8.2f\n", (key + " vs " + impl).c_str(), ours->second / 1e6,
                            rate / 1e6, ours->second / rate);
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> rates_;
};

}  // namespace
}  // namespace moxbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    moxbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
