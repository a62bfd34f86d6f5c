/*
 * Names and registers benchmark rows, runs them under Google Benchmark and ends with a table of
 * moxcc's rate against the other implementations of the same family and size. The three-part row
 * name ties the two halves together: registration joins family, implementation and size with
 * slashes, and the reporter splits them again. Main first takes its own option out of argv, lets
 * the library parse the rest, and then starts the runs. The reporter collects rates as runs finish
 * and prints ratios at the end, because the rows of a pair may arrive in any order.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "bench_support.h"
#include "frame/features.h"
#include "frame/isa.h"

namespace moxbench {

void Register(const std::string& family, const std::string& impl, Body body, const std::vector<Size>& sizes) {
    for (const Size& s : sizes) {
        // Neither family nor impl may contain a slash, since the reporter cuts at the first two:
        // "CbYCr422Bgra/libyuv/127x61" has to split into exactly these three parts.
        const std::string name = family + "/" + impl + "/" + std::to_string(s.w) + "x" + std::to_string(s.h);
        // The lambda runs after this function has returned, so it holds its own copies of body and
        // s.
        benchmark::RegisterBenchmark(name.c_str(), [body, s](benchmark::State& st) { body(st, s.w, s.h); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

void RegisterCopyRate(const std::string& family, double trafficBytesPerPixel, const std::vector<Size>& sizes) {
    Register(family, "memcpy", [trafficBytesPerPixel](benchmark::State& st, int w, int h) {
        // The product starts with a double, so fractional bytes per pixel work and w * h is not
        // formed in int.
        const auto traffic = static_cast<int64_t>(trafficBytesPerPixel * w * h);
        // A memcpy of n bytes reads n and writes n, hence the half. For 6 bytes per pixel at
        // 127x61 the traffic is 46482 and n is 23241; odd traffic loses its last byte here.
        const size_t n = static_cast<size_t>(traffic / 2);
        Buffer src(n), dst(n);
        Run(st, w, h, traffic, [&] { std::memcpy(dst.data(), src.data(), n); });
    }, sizes);
}

namespace {

const char kHelp[] = R"(moxcc_bench: single-threaded speed of moxcc's conversions, with yardsticks.

Rows are named <family>/<implementation>/<width>x<height>:
  family          a conversion and its layouts, mostly the export's name
                  without "moxi" and "_8u" (RGBToYUV444_C3R times
                  moxiRGBToYUV_8u_C3R; each bench/*_bench.cpp names the exports
                  it times), or an internal service (ByteCopy, PlaneCopy).
                  "_generic": the path a processor without VBMI takes, forced.
  implementation  moxcc          the export (or service), on this processor's path
                  memcpy         a memcpy that reads and writes as many bytes as
                                 the conversion: the memory-bound yardstick
                  libyuv, opencv, libraw, libvips, libimagequant
                                 a peer library's equivalent, when its Debian
                                 package (libyuv-dev, libopencv-dev, libraw-dev,
                                 libvips-dev, libimagequant-dev) was installed
                                 at build time; single-threaded
                  opencv-vng     OpenCV's VNG demosaicing, beside its edge-aware
                                 one, for the 8-bit AHD family
                  kernel-base, kernel-avx512, kernel-vbmi
                                 one code path forced (base, AVX-512, or AVX-512
                                 VBMI)
  size            1920x1080 and 3840x2160, and 127x61, small and odd, where the
                  cost of row tails shows; the demosaicing families take
                  camera frames instead: 1920x1080, 3840x2160, 4000x3000
The rate columns are pixels per second (items_per_second; "M/s" is megapixels).
The table at the end sets every moxcc row beside each other implementation of
the same family and size: MP/s (megapixels per second) of both, and the ratio
moxcc / other (above 1: moxcc is faster; against memcpy: the share of the copy
rate). With --benchmark_repetitions=N the table pairs the medians.

The header names the code path the exports take here: base (any x86-64),
AVX-512 (F/CD/BW/DQ/VL) or AVX-512 VBMI (also VBMI, VBMI2, VNNI), and the core
library's VBMI answer, which picks the forms of the functions that depend on it.

Options of moxcc_bench:
  --csv=FILE      also write the ratio table to FILE as CSV (every row of
                  the run goes to --benchmark_out=FILE, as JSON)
  --help          this text, then Google Benchmark's options
A shared machine is noisy: compare medians of interleaved runs, e.g.
  moxcc_bench --benchmark_filter=YUV444 --benchmark_repetitions=8 \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
)";

// Takes the place of the library's own help printer, so it must call PrintDefaultHelp itself or
// the library's options would go unlisted.
void PrintHelp() {
    std::fputs(kHelp, stdout);
    std::fputs("\nGoogle Benchmark's options:\n", stdout);
    benchmark::PrintDefaultHelp();
}

const char* IsaText(moxcc::Isa isa) {
    switch (isa) {
        case moxcc::Isa::kBase: return "base";
        case moxcc::Isa::kAvx512: return "AVX-512";
        case moxcc::Isa::kAvx512Vbmi: return "AVX-512 VBMI";
    }
    // Reached only by a value that no case names. Without a default label, a compiler can warn
    // when an enumerator is added.
    return "?";
}

// Colour only on a terminal, unless --benchmark_color says otherwise (the
// reporter is ours, so Google Benchmark does not decide this for it).
bool UseColour(const std::string& flag) {
    // Values outside these two lists, "auto" included, fall through to the terminal test.
    if (flag == "true" || flag == "yes" || flag == "1") return true;
    if (flag == "false" || flag == "no" || flag == "0") return false;
    const char* term = std::getenv("TERM");
    return isatty(fileno(stdout)) && term != nullptr && std::strcmp(term, "dumb") != 0;
}

// Takes --csv=FILE (or --csv FILE) and notes --benchmark_color out of argv
// before Google Benchmark reads the rest.
struct Options {
    std::string csv;
    std::string colour = "auto";
};

// Compacts argv in place: out trails i, and entries that are taken are not copied down. "prog
// --csv=a.csv --benchmark_filter=YUV" leaves argc at 2 with the filter in argv[1]. If an option is
// repeated, the last one wins.
Options TakeOptions(int* argc, char** argv) {
    Options o;
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--csv=", 0) == 0) {
            o.csv = a.substr(6);
            continue;
        }
        // A trailing --csv with no value fails this test and stays in argv, so main stops on it as
        // unrecognized.
        if (a == "--csv" && i + 1 < *argc) {
            o.csv = argv[++i];
            continue;
        }
        // There is no continue here: the flag is noted but also kept, because the library parses
        // it too.
        if (a.rfind("--benchmark_color=", 0) == 0) o.colour = a.substr(18);
        argv[out++] = argv[i];
    }
    *argc = out;
    // Restores the null that ends argv. The slot exists, since out cannot exceed the original
    // argc.
    argv[out] = nullptr;
    return o;
}

// Console output as usual, then the moxcc/other ratios by family and size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(bool colour, std::string csvPath)
        : ConsoleReporter(colour ? OO_ColorTabular : OO_Tabular), csvPath_(std::move(csvPath)) {}

    // The tests in this loop only decide what enters the ratio table; the console still gets every
    // run through the base class.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions, pair the medians; otherwise the single runs.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            // Repeated runs and their mean, median and deviation share one function name. Without
            // this test and the one above, they would overwrite each other in rates_.
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            // UseRealTime adds a suffix to the full run name, but function_name is just the
            // registered text, so the size part stays intact.
            const std::string name = r.run_name.function_name;
            const size_t a = name.find('/');
            // With no slash at all, a + 1 wraps to 0 and this search also gives npos, so the check
            // below covers both cases.
            const size_t b = name.find('/', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            auto it = r.counters.find("items_per_second");
            // A run that was skipped with an error has no rate, and so no place in the table.
            if (it == r.counters.end()) continue;
            const std::string size = name.substr(b + 1);
            // "ByteCopy/memcpy/64KiB" is stored under the key {"ByteCopy", 65536, "64KiB"} with
            // the inner key "memcpy".
            rates_[{name.substr(0, a), SizeOrder(size), size}][name.substr(a + 1, b - a - 1)] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* csv = csvPath_.empty() ? nullptr : std::fopen(csvPath_.c_str(), "w");
        // An unwritable path costs only the CSV: the table is still printed.
        if (!csvPath_.empty() && csv == nullptr) std::fprintf(stderr, "moxcc_bench: cannot write %s\n", csvPath_.c_str());
        if (csv) std::fprintf(csv, "family,size,other,moxcc_mps,other_mps,ratio\n");
        bool header = false;
        for (const auto& [key, impls] : rates_) {
            auto ours = impls.find("moxcc");
            // A filter may have selected peers alone; without a moxcc rate there is nothing to
            // compare.
            if (ours == impls.end()) continue;
            for (const auto& [impl, rate] : impls) {
                // The rate is the divisor below, so zero must not get through.
                if (impl == "moxcc" || rate <= 0) continue;
                if (!header) {
                    std::printf("\nmoxcc against the other implementations, in MP/s: millions of pixels per second"
                                " (of bytes for ByteCopy and PlaneCopy)\n");
                    std::printf("%-44s %-10s %-14s %11s %11s %7s\n", "family", "size", "other", "moxcc MP/s",
                                "other MP/s", "ratio");
                    header = true;
                }
                std::printf("%-44s %-10s %-14s %11.1f %11.1f %7.2f\n", key.family.c_str(), key.size.c_str(),
                            impl.c_str(), ours->second / 1e6, rate / 1e6, ours->second / rate);
                if (csv)
                    std::fprintf(csv, "%s,%s,%s,%.3f,%.3f,%.4f\n", key.family.c_str(), key.size.c_str(), impl.c_str(),
                                 ours->second / 1e6, rate / 1e6, ours->second / rate);
            }
        }
        if (csv) std::fclose(csv);
    }

private:
    // Rows sort by family, then by size: the area of "WxH", the bytes of
    // "4KiB" or "64MiB".
    struct Key {
        std::string family;
        double order;
        std::string size;
        // The numeric order comes before the text, so 4KiB (4096) precedes 16MiB, which a string
        // comparison would put first. The text comes last to keep sizes of equal area, such as
        // 100x20 and 20x100, apart.
        bool operator<(const Key& o) const { return std::tie(family, order, size) < std::tie(o.family, o.order, o.size); }
    };
    static double SizeOrder(const std::string& size) {
        double w = 0, h = 0;
        char unit[4] = {};
        // "4KiB" stops at the missing x with one value read, so it falls through to the unit
        // pattern. There %3s leaves room in unit for the terminator.
        if (std::sscanf(size.c_str(), "%lfx%lf", &w, &h) == 2) return w * h;
        if (std::sscanf(size.c_str(), "%lf%3s", &w, unit) == 2) {
            if (std::strcmp(unit, "KiB") == 0) return w * 1024;
            if (std::strcmp(unit, "MiB") == 0) return w * 1024 * 1024;
        }
        return w;
    }
    std::string csvPath_;
    std::map<Key, std::map<std::string, double>> rates_;
};

}  // namespace
}  // namespace moxbench

int main(int argc, char** argv) {
    const moxbench::Options options = moxbench::TakeOptions(&argc, argv);
    benchmark::Initialize(&argc, argv, moxbench::PrintHelp);
    // Initialize removes the flags it knows, so what remains is a mistake, and the program exits
    // before timing anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Context has to be added before the run, because the header is printed when the run starts.
    benchmark::AddCustomContext("moxcc code path", moxbench::IsaText(moxcc::HostIsa()));
    benchmark::AddCustomContext("moxcc VBMI answer", moxcc::AskVbmi() ? "yes" : "no");
    moxbench::RatioReporter reporter(moxbench::UseColour(options.colour), options.csv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
