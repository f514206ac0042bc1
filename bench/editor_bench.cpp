// In-process costs of the editor's start-up and per-key work: loading and
// saving the file, building the page tree, drawing the largest page.
//
// The sample is examples/creature.txt of the repo, or the file named by the
// environment variable CREATURE_SAMPLE. Synthetic large files repeat the
// sample's bytes in memory, so their cost per byte can be compared.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <slang.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cfg.h"
#include "gvcrtmnu.h"
#include "output_scr.h"
#include "textmenu.h"
#include "tool/patch.h"
#include "tool/tool_edit.h"
#include "tool/tool_output.h"
#include "value_index.h"

namespace fs = std::filesystem;

namespace {

std::string sample_path()
{
    if (const char *p = std::getenv("CREATURE_SAMPLE"))
        return p;
    return std::string(TEST_SOURCE_DIR) + "/examples/creature.txt";
}

const std::string &sample_bytes()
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
std::string repeated_sample(int times)
{
    const std::string &one = sample_bytes();
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += one;
    return out;
}

// Page faults per iteration: first touches of fresh memory cost more here
// than the work on it, so they explain much of a figure.
struct FaultCounter {
    // Memory that earlier benchmarks freed goes back to the system first, so
    // a figure does not depend on what ran before it: at start-up every
    // page is fresh.
    bool trimmed = (malloc_trim(0), true);
    long start = minor_faults();
    static long minor_faults()
    {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return r.ru_minflt;
    }
    void report(benchmark::State &state) const
    {
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(minor_faults() - start), benchmark::Counter::kAvgIterations);
    }
};

bool load_bytes(const std::string &bytes, benchmark::State &state)
{
    std::string error;
    if (!store_load_buffer(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), error)) {
        state.SkipWithError(("store_load_buffer refused the input: " + error).c_str());
        return false;
    }
    return true;
}

void write_file(const fs::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// load() and save() work on the current directory: each file benchmark runs
// in a scratch directory of its own and comes back out of it.
struct ScratchDir {
    fs::path dir;
    fs::path old;
    ScratchDir()
    {
        old = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "editor-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        dir = templ;
        fs::current_path(dir);
    }
    ~ScratchDir()
    {
        fs::current_path(old);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
};

// Wall-clock time in microseconds; besides the median of the repetitions the
// least disturbed one, which shows how noisy the machine was.
void timed(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->UseRealTime()->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

// The sample repeated 1, 10, 100 and 1000 times, to show how the cost grows.
void sample_sizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("x")->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Apply(timed);
}

// Bytes per second of the file's size, and the page faults beside the time.
void report_throughput(benchmark::State &state, size_t bytes, FaultCounter &faults)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    faults.report(state);
}

// The page tree leaks by design (nothing is ever freed), so the benchmarks
// that build it run a fixed number of iterations to keep memory bounded.
constexpr int TREE_ITERATIONS = 40;

void BM_LoadBuffer(benchmark::State &state)
{
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    FaultCounter faults;
    for (auto _ : state) {
        if (!load_bytes(bytes, state))
            break;
    }
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_LoadBuffer)->Apply(sample_sizes);

void BM_SaveBuffer(benchmark::State &state)
{
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    if (!load_bytes(bytes, state))
        return;
    std::string out;
    FaultCounter faults;
    for (auto _ : state) {
        out.clear();
        store_save_buffer(out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != bytes)
        state.SkipWithError("store_save_buffer did not give the loaded bytes back");
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_SaveBuffer)->Apply(sample_sizes);

void BM_LoadFile(benchmark::State &state)
{
    ScratchDir scratch;
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    write_file("creature.txt", bytes);
    FaultCounter faults;
    for (auto _ : state)
        load();
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_LoadFile)->Apply(sample_sizes);

void BM_SaveFile(benchmark::State &state)
{
    ScratchDir scratch;
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    if (!load_bytes(bytes, state))
        return;
    FaultCounter faults;
    for (auto _ : state) {
        std::string reason = save();
        if (!reason.empty()) {
            state.SkipWithError(("save failed: " + reason).c_str());
            break;
        }
    }
    if (fs::exists("creature.new") && fs::file_size("creature.new") != bytes.size())
        state.SkipWithError("creature.new differs in size from the loaded file");
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_SaveFile)->Apply(sample_sizes);

void BM_InitMenus(benchmark::State &state)
{
    if (!load_bytes(sample_bytes(), state))
        return;
    FaultCounter faults;
    for (auto _ : state)
        benchmark::DoNotOptimize(init_menus(&crdata));
    faults.report(state);
}
BENCHMARK(BM_InitMenus)->Iterations(TREE_ITERATIONS)->Apply(timed);

// What the program does before it takes the terminal: load() then init_menus.
void BM_LoadAndInitMenus(benchmark::State &state)
{
    ScratchDir scratch;
    write_file("creature.txt", sample_bytes());
    FaultCounter faults;
    for (auto _ : state) {
        load();
        benchmark::DoNotOptimize(init_menus(&crdata));
    }
    faults.report(state);
}
BENCHMARK(BM_LoadAndInitMenus)->Iterations(TREE_ITERATIONS)->Apply(timed);

// The page with the most items, found by walking the tree from the root.
menu largest_page(menu root)
{
    menu best = root;
    std::set<menu> seen{root};
    std::deque<menu> todo{root};
    while (!todo.empty()) {
        menu m = todo.front();
        todo.pop_front();
        if (m->nitems > best->nitems)
            best = m;
        for (int i = 0; i < m->nitems; ++i) {
            menuitem it = m->items[i];
            if (it->type != itSubmenu || menu_item_param(it) == nullptr)
                continue;
            menu sub = it->target;
            if (seen.insert(sub).second)
                todo.push_back(sub);
        }
    }
    return best;
}

// S-Lang's virtual screen without a terminal: a fixed 80x25 size and the
// escape stream thrown away.
void open_virtual_screen()
{
    static bool opened = false;
    if (opened)
        return;
    setenv("TERM", "xterm-256color", 1);
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    SLang_TT_Write_FD = open("/dev/null", O_WRONLY);
    screen_init();
    opened = true;
}

struct DrawSetup {
    workmenu wm{};
    bool ok = false;
};

DrawSetup draw_setup(benchmark::State &state)
{
    DrawSetup s;
    if (!load_bytes(sample_bytes(), state))
        return s;
    // A fresh tree each time: loading may move the store's arrays, and the
    // items point into them.
    menu root = init_menus(&crdata);
    if (root == nullptr) {
        state.SkipWithError("init_menus returned no root page");
        return s;
    }
    menu page = largest_page(root);
    open_virtual_screen();
    s.wm.cmenu = page;
    s.wm.citem = page->first;
    s.ok = true;
    state.SetLabel(std::string(page->title ? page->title : "") + ", " + std::to_string(page->nitems) + " items");
    return s;
}

// Clears and draws the largest page per iteration; with the cursor and the
// refresh, it is one pass of the main loop's drawing on an unchanged page,
// so the refresh compares the whole screen and sends nothing.
void draw_largest_page(benchmark::State &state, bool whole_frame)
{
    DrawSetup s = draw_setup(state);
    if (!s.ok)
        return;
    for (auto _ : state) {
        screen_setcolor(0);
        screen_clear();
        draw_menuscr(&s.wm, 25, 80);
        if (whole_frame) {
            draw_menu_cursor(&s.wm, 25, 80);
            screen_refresh();
        }
    }
}

void BM_DrawLargestPage(benchmark::State &state) { draw_largest_page(state, false); }
BENCHMARK(BM_DrawLargestPage)->Apply(timed);

void BM_FrameLargestPage(benchmark::State &state) { draw_largest_page(state, true); }
BENCHMARK(BM_FrameLargestPage)->Apply(timed);


// ---- creature-tool ----------------------------------------------------------
// Every command of the tool loads the file and builds the whole tree first;
// listing and applying are measured against that.

// The sample repeated 1, 10 and 100 times: more numbers no page shows, so a
// listing with --all and a patch that sets every value grow with it.
void tool_sizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("x")->Arg(1)->Arg(10)->Arg(100)->Iterations(TREE_ITERATIONS)->Apply(timed);
}

// Loads the file of `times` samples and builds its whole tree; the tree
// is never freed, as in the programs.
bool tool_load(tool::creature_file &f, int times, benchmark::State &state)
{
    static std::string path;
    static int written = 0;
    static ScratchDir *scratch = nullptr;
    if (!scratch)
        scratch = new ScratchDir; // kept for the run
    if (written != times) {
        path = (scratch->dir / "creature.txt").string();
        write_file(path, repeated_sample(times));
        written = times;
    }
    if (std::string why = store_load_file(f.store, path, "creature.txt"); !why.empty()) {
        state.SkipWithError(why.c_str());
        return false;
    }
    f.shown = "creature.txt";
    f.count = store_count(f.store);
    f.root = init_menus(&f.store.data);
    fill_all_pages(f.root);
    return true;
}

void BM_ToolLoadAndBuild(benchmark::State &state)
{
    FaultCounter faults;
    for (auto _ : state) {
        auto f = std::make_unique<tool::creature_file>();
        if (!tool_load(*f, static_cast<int>(state.range(0)), state))
            break;
        benchmark::DoNotOptimize(f->root);
        f.release(); // the tree points into it
    }
    faults.report(state);
}
BENCHMARK(BM_ToolLoadAndBuild)->Apply(tool_sizes);

// `list --all`: the index of every value and the listing, after the load.
void BM_ToolList(benchmark::State &state)
{
    static tool::creature_file *f = nullptr;
    static int loaded = 0;
    if (loaded != state.range(0)) {
        f = new tool::creature_file;
        if (!tool_load(*f, static_cast<int>(state.range(0)), state))
            return;
        loaded = static_cast<int>(state.range(0));
    }
    std::string out;
    FaultCounter faults;
    for (auto _ : state) {
        f->index = build_value_index(f->root, &f->store.data);
        out.clear();
        tool::list_text(*f, "", true, tool::list_format::lines, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::to_string(std::count(out.begin(), out.end(), '\n')) + " lines");
    faults.report(state);
}
BENCHMARK(BM_ToolList)->Apply(tool_sizes);

// A patch that changes every value the listing shows: each number one up
// (down at the top), each yes/no flipped, each choice to its next entry.
std::string patch_of_everything(tool::creature_file &f)
{
    std::string listing, patch;
    tool::list_text(f, "", true, tool::list_format::lines, listing);
    size_t entry = 0;
    for (size_t at = 0; at < listing.size();) {
        const size_t end = listing.find('\n', at);
        const std::string line = listing.substr(at, end - at);
        at = end + 1;
        const size_t eq = line.find(" = ");
        const std::string path = line.substr(0, eq);
        std::string value = line.substr(eq + 3);
        const menu_item *item = path[0] == '#' ? nullptr : f.index.entries[entry++].item;
        if (value == "--") {
        } else if (item && item->type == itYesNo) {
            value = value == "yes" ? "no" : "yes";
        } else if (item && item->type == itChoice) {
            const tool::value_kind k = tool::kind_of(item);
            int32_t v = 0;
            menu_parse_value(item, value, v);
            value = std::to_string(v < k.max ? v + 1 : k.min);
        } else {
            const long v = std::stol(value);
            value = std::to_string(v < INT32_MAX ? v + 1 : v - 1);
        }
        patch += path + " = " + value + "\n";
    }
    return patch;
}

// `apply`: reading the patch, resolving and setting every value, and the
// text of the file written (the synced write itself aside).
void BM_ToolApply(benchmark::State &state)
{
    auto f = std::make_unique<tool::creature_file>();
    if (!tool_load(*f, static_cast<int>(state.range(0)), state))
        return;
    f->index = build_value_index(f->root, &f->store.data);
    const std::string patch_text = patch_of_everything(*f);
    std::string out;
    size_t entries = 0;
    FaultCounter faults;
    for (auto _ : state) {
        tool::patch p;
        if (std::string why = tool::read_patch(patch_text, "patch.txt", p); !why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        const tool::edit_report r = tool::apply_patches(*f, {&p});
        benchmark::DoNotOptimize(r.messages.data());
        if (r.status != tool::status_ok) {
            state.SkipWithError(r.messages.empty() ? "refused" : r.messages[0].c_str());
            break;
        }
        out.clear();
        store_save_buffer(f->store, out);
        benchmark::DoNotOptimize(out.data());
        entries = p.entries.size();
    }
    state.SetLabel(std::to_string(entries) + " entries");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(patch_text.size()));
    faults.report(state);
    f.release();
}
BENCHMARK(BM_ToolApply)->Apply(tool_sizes);

// Resolving a name: one hash look-up, whatever the number of values. Each
// iteration resolves every path, display form and tail of the sample.
void BM_ToolResolve(benchmark::State &state)
{
    static tool::creature_file *f = nullptr;
    if (!f) {
        f = new tool::creature_file;
        if (!tool_load(*f, 1, state))
            return;
        f->index = build_value_index(f->root, &f->store.data);
    }
    std::vector<std::string> names;
    for (const value_entry &e : f->index.entries) {
        names.emplace_back(e.path);
        names.emplace_back(e.display);
        names.emplace_back(e.path.substr(e.path.find('/') + 1));
    }
    for (auto _ : state)
        for (const std::string &name : names)
            benchmark::DoNotOptimize(find_value(f->index, name));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
}
BENCHMARK(BM_ToolResolve)->Apply(timed);

}  // namespace

BENCHMARK_MAIN();
