// In-process costs of the editor's start-up and per-key work: loading and
// saving the file, building the root page, filling a creature's pages and
// the whole tree, drawing the largest page.
//
// The sample is examples/creature.txt of the repo, or the file named by the
// environment variable CREATURE_SAMPLE. Synthetic large files repeat the
// sample's bytes in memory, so their cost per byte can be compared.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <slang.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "editor.h"
#include "save.h"
#include "codes.h"
#include "page_builders.h"
#include "screen.h"
#include "search.h"
#include "menu.h"

namespace fs = std::filesystem;

namespace {

using bench::InScratchDir;
using bench::repeated_sample;
using bench::sample_bytes;
using bench::timed;
using bench::TREE_ITERATIONS;
using bench::write_file;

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

// The editor the benchmarks drive, made afresh by every load.
std::unique_ptr<editor> bench_editor;

bool load_bytes(const std::string &bytes, benchmark::State &state)
{
    bench_editor = std::make_unique<editor>();
    if (const std::string error = open_file_load_text(bench_editor->file, bytes); !error.empty()) {
        state.SkipWithError(("the store refused the input: " + error).c_str());
        return false;
    }
    return true;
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
        store_save_buffer(bench_editor->file.store, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != bytes)
        state.SkipWithError("store_save_buffer did not give the loaded bytes back");
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_SaveBuffer)->Apply(sample_sizes);

void BM_LoadFile(benchmark::State &state)
{
    InScratchDir scratch("editor-bench");
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    write_file("creature.txt", bytes);
    FaultCounter faults;
    editor ed;
    for (auto _ : state)
        editor_load(ed);
    report_throughput(state, bytes.size(), faults);
}
BENCHMARK(BM_LoadFile)->Apply(sample_sizes);

void BM_SaveFile(benchmark::State &state)
{
    InScratchDir scratch("editor-bench");
    const std::string bytes = repeated_sample(static_cast<int>(state.range(0)));
    if (!load_bytes(bytes, state))
        return;
    FaultCounter faults;
    for (auto _ : state) {
        std::string reason = save(*bench_editor);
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
        benchmark::DoNotOptimize(init_menus(&bench_editor->file.store.data).get());
    faults.report(state);
}
BENCHMARK(BM_InitMenus)->Iterations(TREE_ITERATIONS)->Apply(timed);

// The whole tree, every page filled: what a walk over all values (search,
// the list of changes) pays once.
void BM_InitMenusAndFillAll(benchmark::State &state)
{
    if (!load_bytes(sample_bytes(), state))
        return;
    FaultCounter faults;
    for (auto _ : state) {
        const auto tree = init_menus(&bench_editor->file.store.data);
        menu_page *root = tree->root;
        fill_all_pages(root);
        benchmark::DoNotOptimize(root);
    }
    faults.report(state);
}
BENCHMARK(BM_InitMenusAndFillAll)->Iterations(TREE_ITERATIONS)->Apply(timed);

// What the program does before it takes the terminal: load() then init_menus.
void BM_LoadAndInitMenus(benchmark::State &state)
{
    InScratchDir scratch("editor-bench");
    write_file("creature.txt", sample_bytes());
    FaultCounter faults;
    bench_editor = std::make_unique<editor>();
    for (auto _ : state) {
        editor_load(*bench_editor);
        benchmark::DoNotOptimize(init_menus(&bench_editor->file.store.data).get());
    }
    faults.report(state);
}
BENCHMARK(BM_LoadAndInitMenus)->Iterations(TREE_ITERATIONS)->Apply(timed);

// Filling a creature's four pages, which the program does when they are
// first entered: the tree and the list of creatures are made outside the
// timing, each iteration over a fresh tree, as in a fresh process.
void BM_FillCreaturePages(benchmark::State &state)
{
    if (!load_bytes(sample_bytes(), state))
        return;
    FaultCounter trim;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto tree = init_menus(&bench_editor->file.store.data);
        menu_page *root = tree->root;
        menu_page *list = root->items[root->first]->target;
        menu_fill(list);
        menu_page *wizard = list->items[list->first]->target;
        const long before = FaultCounter::minor_faults();
        state.ResumeTiming();
        menu_fill(wizard);
        benchmark::DoNotOptimize(wizard->nitems);
        state.PauseTiming();
        faults += FaultCounter::minor_faults() - before;
        state.ResumeTiming();
    }
    // The faults of the fill alone, not of the tree made around it.
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillCreaturePages)->Iterations(TREE_ITERATIONS)->Apply(timed);

// The page with the most items of the whole tree, filled.
menu_page *largest_page(menu_page *root)
{
    menu_page *best = root;
    for (menu_page *m : list_pages(root))
        if (m->nitems > best->nitems)
            best = m;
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
    std::unique_ptr<menu_tree> tree;
    page_cursor wm{};
    menu_view view;
    bool ok = false;
};

DrawSetup draw_setup(benchmark::State &state)
{
    DrawSetup s;
    if (!load_bytes(sample_bytes(), state))
        return s;
    // A fresh tree each time: loading may move the store's arrays, and the
    // items point into them.
    s.tree = init_menus(&bench_editor->file.store.data);
    menu_page *root = s.tree->root;
    if (root == nullptr) {
        state.SkipWithError("init_menus returned no root page");
        return s;
    }
    menu_page *page = largest_page(root);
    open_virtual_screen();
    s.wm.page = page;
    s.wm.item = page->first;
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
        draw_page(&s.wm, s.view, 25, 80);
        if (whole_frame) {
            place_page_cursor(&s.wm, s.view, 25, 80);
            screen_refresh();
        }
    }
}

void BM_DrawLargestPage(benchmark::State &state) { draw_largest_page(state, false); }
BENCHMARK(BM_DrawLargestPage)->Apply(timed);

void BM_FrameLargestPage(benchmark::State &state) { draw_largest_page(state, true); }
BENCHMARK(BM_FrameLargestPage)->Apply(timed);

// ---- search ----

// Queries as a user types them: one letter that most rows hold, a name
// taking shape, two words, and one that matches nothing; then the longest
// lines the search box takes (120 characters): one letter sixty times,
// sixty different one-letter words from the commonest on, and forty
// two-letter pieces of the titles most rows hold.
const char *const SEARCH_QUERIES[] = {
    "e", "im", "imp", "imp h", "imp health", "basic stats wizard", "zzz",
    "e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e e ",
    "e a r i s t o n l c u d h p g m b f v y w k x j q z 0 1 2 3 4 5 6 7 8 9 > - / ( ) : , . ' ! # $ % & * + ; < = ? @ [ ] ",
    "cr re ea at tu ur va ar ri ia ab bl le es ba as si ic st ta ts fo or da ai il ly li if fe he al lt th an nn oy ya nc ce ",
};

// What the first '/' of a run does and its first key: the search reads
// the names made with the program, so no page of a fresh tree is filled.
void BM_SearchFirstUse(benchmark::State &state)
{
    size_t filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!load_bytes(sample_bytes(), state))
            break;
        const auto tree = init_menus(&bench_editor->file.store.data);
        state.ResumeTiming();
        const search_index index = page_search();
        const std::vector<size_t> rows = search_matches(index, "i");
        benchmark::DoNotOptimize(rows.data());
        filled = tree->pages_filled;
    }
    state.counters["pages_filled"] = static_cast<double>(filled);
}
BENCHMARK(BM_SearchFirstUse)->Iterations(TREE_ITERATIONS)->Apply(timed);

// One keystroke's search: the whole tree ranked for the query typed so far.
void BM_SearchQuery(benchmark::State &state)
{
    const char *query = SEARCH_QUERIES[state.range(0)];
    if (!load_bytes(sample_bytes(), state))
        return;
    const search_index index = page_search();
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<size_t> rows = search_matches(index, query);
        found = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetLabel(std::string("'") + query + "', " + std::to_string(found) + " of " +
                   std::to_string(index.rows.size()) + " rows");
}
BENCHMARK(BM_SearchQuery)->DenseRange(0, std::size(SEARCH_QUERIES) - 1)->Apply(timed);

// A keystroke in the open search as the program answers it: the key through
// the driver, then the whole frame drawn and refreshed. Each iteration types
// "imp health" and erases it again: 20 keystrokes.
void BM_SearchKeystrokeFrame(benchmark::State &state)
{
    if (!load_bytes(sample_bytes(), state))
        return;
    start_editing(*bench_editor);
    open_virtual_screen();
    editor_key(*bench_editor, '/');
    editor_draw(*bench_editor);
    const std::string text = "imp health";
    for (auto _ : state) {
        for (char c : text) {
            editor_key(*bench_editor, c);
            editor_draw(*bench_editor);
        }
        for (size_t i = 0; i < text.size(); ++i) {
            editor_key(*bench_editor, 127);
            editor_draw(*bench_editor);
        }
    }
    editor_key(*bench_editor, 27);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * text.size()));
}
BENCHMARK(BM_SearchKeystrokeFrame)->Apply(timed);

// ---- the compare and column boxes ----

// The sample with three numbers changed on three pages, as OTHER in the
// current directory, and the editor started on the sample beside it.
bool start_comparing(benchmark::State &state)
{
    if (!load_bytes(sample_bytes(), state))
        return false;
    for (size_t k : {size_t{5}, size_t{5 + 3 * CREATURE_RECORD}, size_t{4000}})
        bench_editor->file.store.data.values[k] += 1;
    std::string other;
    store_save_buffer(bench_editor->file.store, other);
    write_file("other.txt", other);
    if (!load_bytes(sample_bytes(), state))
        return false;
    compare_name(bench_editor->compare, "other.txt");
    compare_load(bench_editor->compare, bench_editor->file);
    start_editing(*bench_editor);
    open_virtual_screen();
    editor_draw(*bench_editor);
    return true;
}

// Each iteration plays keys, each answered and its frame drawn and
// refreshed; the iteration's time is its slowest keystroke.
void slowest_keystroke(benchmark::State &state, const std::vector<int> &keys)
{
    for (auto _ : state) {
        double slowest = 0;
        for (int k : keys) {
            const auto t0 = std::chrono::steady_clock::now();
            editor_key(*bench_editor, k);
            editor_draw(*bench_editor);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.SetIterationTime(slowest);
    }
}

void manual(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMicrosecond)->UseManualTime()->ComputeStatistics(
        "min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

// The list of differences opened, walked, one value taken and taken back,
// closed; then the walk across pages.
void BM_CompareSlowestKey(benchmark::State &state)
{
    InScratchDir dir("bench-compare");
    if (!start_comparing(state))
        return;
    slowest_keystroke(state, {'d', key::DOWN, key::DOWN, key::UP, key::END, key::HOME, key::NPAGE, '>', key::ESC,
                              'u', ']', ']', '[', '>', 'u', ']'});
}
BENCHMARK(BM_CompareSlowestKey)->Apply(manual);

// The box of the Wizard's health for every creature: moves, both orders,
// a number typed and dropped, an expression previewed and set over all 31
// rows as one edit (Enter of the batch), closed.
void BM_ColumnSlowestKey(benchmark::State &state)
{
    InScratchDir dir("bench-column");
    if (!start_comparing(state))
        return;
    editor_key(*bench_editor, key::ENTER);
    editor_key(*bench_editor, key::ENTER);
    slowest_keystroke(state, {'t', key::DOWN, key::DOWN, key::NPAGE, key::END, key::HOME, 'o', key::DOWN, 'o',
                              key::ENTER, '7', key::BACKSPACE, '1', key::ESC, '=', '*', '1', '.', '1',
                              key::ENTER, key::ESC, 'u'});
}
BENCHMARK(BM_ColumnSlowestKey)->Apply(manual);

// The first ']' of a run: the whole tree filled and catalogued, the
// differences found, the page entered and drawn.
void BM_CompareFirstUse(benchmark::State &state)
{
    InScratchDir dir("bench-compare-first");
    for (auto _ : state) {
        state.PauseTiming();
        if (!start_comparing(state))
            break;
        state.ResumeTiming();
        editor_key(*bench_editor, ']');
        editor_draw(*bench_editor);
    }
}
BENCHMARK(BM_CompareFirstUse)->Iterations(TREE_ITERATIONS)->Apply(timed);

}  // namespace

BENCHMARK_MAIN();
