// What both in-process benchmarks need: the sample and larger files made of
// it, scratch directories for the files, and how the figures are timed.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

// examples/creature.txt of the repo, or the file named by the environment
// variable CREATURE_SAMPLE.
inline std::string sample_path()
{
    if (const char *p = std::getenv("CREATURE_SAMPLE"))
        return p;
    return std::string(TEST_SOURCE_DIR) + "/examples/creature.txt";
}

inline const std::string &sample_bytes()
{
    static const std::string bytes = [] {
        std::ifstream in(sample_path(), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read the sample %s\n", sample_path().c_str());
            std::exit(2);
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

// The sample repeated `times` times. A copy that ends inside a number would
// merge with the next copy's first byte; the sample ends in a line end.
inline std::string repeated_sample(int times)
{
    const std::string &one = sample_bytes();
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += one;
    return out;
}

inline void write_file(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A directory of its own for the files (name-XXXXXX in the temporary
// directory), removed at the end.
struct ScratchDir {
    std::filesystem::path dir;
    explicit ScratchDir(const char *name)
    {
        std::string templ = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        dir = templ;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
};

// A scratch directory that is the current one while it lasts, for what
// works on the current directory; the old one is current again before the
// scratch directory goes.
struct InScratchDir {
    std::filesystem::path old = std::filesystem::current_path();
    ScratchDir scratch;
    explicit InScratchDir(const char *name) : scratch(name) { std::filesystem::current_path(scratch.dir); }
    ~InScratchDir() { std::filesystem::current_path(old); }
    InScratchDir(const InScratchDir &) = delete;
    InScratchDir &operator=(const InScratchDir &) = delete;
};

// Wall-clock time in microseconds; besides the median of the repetitions the
// least disturbed one, which shows how noisy the machine was.
inline void timed(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

// The page tree is never freed, as in the programs, so the benchmarks that
// build it run a fixed number of iterations to keep memory bounded.
constexpr int TREE_ITERATIONS = 40;

} // namespace bench
