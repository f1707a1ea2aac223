// The registry over a wide file: 558,000 sibling keys in about 16.2 MB, filler in a key that sorts
// before the game's keys, near the largest file the reader takes.
//
// Reports, per case, the wall time and the peak of resident memory above what the program held
// before, as a multiple of the file's size, against the target of 4:
// - a first read (a fresh store opens the game's key and reads a value);
// - a write of one value (the whole file is written anew, and the next read takes it).
// The peak is the process's high-water mark, reset before each step (/proc/self/clear_refs), with
// the memory earlier steps freed given back first.
// The counters are the measures; nothing fails on them.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/Registry.h"

namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using Clock = std::chrono::steady_clock;

constexpr int kSiblings = 558000;
constexpr double kPeakTarget = 4.0;  // of the file's size
constexpr const char* kGameKey = "\\SOFTWARE\\Quorvex\\Sprallion";

// The field of /proc/self/status, in KiB.
long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// The high-water mark starts again from what is resident now.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

struct WideFile {
    WideFile() {
        char pattern[] = "/tmp/sprallion-registry-XXXXXX";
        folder = ::mkdtemp(pattern);
        text = "SPRALLION REGISTRY 1\n";
        char line[64];
        for (int i = 0; i < kSiblings; ++i) {
            std::snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\A\\%06d]\n", i);
            text += line;
        }
        text += "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvex\\Sprallion]\n\"Bif\"=string:\"Demo2.bif\"\nEND\n";
    }
    ~WideFile() { fs::remove_all(folder); }
    // A fresh copy of the file: each case starts from the same bytes.
    std::string Copy() const {
        const std::string file = (folder / "registry").string();
        fs::remove(file + ".lock");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

    fs::path folder;
    std::string text;
};

const WideFile& Wide() {
    static const WideFile file;
    return file;
}

// Runs `step` once per iteration on a fresh copy and reports its time and its memory peak.
template <typename Step> void Measure(benchmark::State& state, Step step) {
    const WideFile& wide = Wide();
    const double fileMiB = static_cast<double>(wide.text.size()) / (1 << 20);
    double worstPeakMiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = wide.Copy();
        ::malloc_trim(0);  // what earlier steps freed counts again when it is used again
        if (!ResetPeak()) {
            state.SkipWithError("the peak of resident memory cannot be reset");
            return;
        }
        const long base = StatusKiB("VmRSS");
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const bool ok = step(file);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        worstPeakMiB = std::max(worstPeakMiB, static_cast<double>(StatusKiB("VmHWM") - base) / 1024);
        state.counters["seconds"] = seconds;
        if (!ok) {
            state.SkipWithError("the game's value did not read back");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["file_mib"] = fileMiB;
    state.counters["peak_mib"] = worstPeakMiB;
    state.counters["peak_vs_file"] = worstPeakMiB / fileMiB;
    state.counters["peak_vs_target"] = worstPeakMiB / fileMiB / kPeakTarget;
}

void BM_ReadWideRegistry(benchmark::State& state) {
    Measure(state, [](const std::string& file) {
        reg::Store store(file);
        reg::Registry registry(store, reg::RootKey::HKEY_CURRENT_USER);
        return registry.OpenKeyReadOnly(kGameKey) && registry.ReadString("Bif") == "Demo2.bif";
    });
}

void BM_WriteWideRegistry(benchmark::State& state) {
    Measure(state, [](const std::string& file) {
        reg::Store store(file);
        reg::Registry registry(store, reg::RootKey::HKEY_CURRENT_USER);
        if (!registry.OpenKey(kGameKey, false)) return false;
        registry.WriteString("Bif", "Other.bif");
        return registry.ReadString("Bif") == "Other.bif";
    });
}

BENCHMARK(BM_ReadWideRegistry)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteWideRegistry)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
