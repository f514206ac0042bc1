// In-process costs of creature-tool's commands on the sample: loading the
// file and building the page tree (what every command does first), listing
// every value, applying a patch that sets every value, resolving names,
// merging two copies that each change every value of one section, and
// finding values by words as the editor's search does.
//
// The sample is examples/creature.txt of the repo, or the file named by the
// environment variable CREATURE_SAMPLE; larger files repeat its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_util.h"
#include "creature_store.h"
#include "page_builders.h"
#include "name_table.h"
#include "menu.h"
#include "tool/merge.h"
#include "tool/patch.h"
#include "tool/run.h"
#include "tool/tool_edit.h"
#include "tool/tool_output.h"
#include "value_index.h"

namespace {

using bench::repeated_sample;
using bench::ScratchDir;
using bench::timed;
using bench::TREE_ITERATIONS;
using bench::write_file;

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
    static ScratchDir scratch("tool-bench");
    if (written != times) {
        path = (scratch.dir / "creature.txt").string();
        write_file(path, repeated_sample(times));
        written = times;
    }
    if (std::string why = store_load_file(f.store, path, "creature.txt").why; !why.empty()) {
        state.SkipWithError(why.c_str());
        return false;
    }
    f.shown = "creature.txt";
    f.count = store_count(f.store);
    f.tree = init_menus(&f.store.data);
    f.root = f.tree->root;
    fill_all_pages(f.root);
    return true;
}

void BM_ToolLoadAndBuild(benchmark::State &state)
{
    for (auto _ : state) {
        auto f = std::make_unique<tool::creature_file>();
        if (!tool_load(*f, static_cast<int>(state.range(0)), state))
            break;
        benchmark::DoNotOptimize(f->root);
        f.release(); // the tree points into it
    }
}
BENCHMARK(BM_ToolLoadAndBuild)->Apply(tool_sizes);

// The index of every value alone, from the table of names: what a listing
// of several values or an unknown name builds.
void BM_ToolIndex(benchmark::State &state)
{
    static tool::creature_file *f = nullptr;
    if (!f) {
        f = new tool::creature_file;
        if (!tool_load(*f, 1, state))
            return;
    }
    for (auto _ : state) {
        value_index index = build_value_index(page_names());
        benchmark::DoNotOptimize(index.entries.data());
    }
}
BENCHMARK(BM_ToolIndex)->Apply(timed);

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
    for (auto _ : state) {
        f->index = build_value_index(page_names());
        f->index_whole_tree = true;
        out.clear();
        tool::list_text(*f, "", true, tool::list_format::lines, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::to_string(std::count(out.begin(), out.end(), '\n')) + " lines");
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
        menu_item read{};
        if (path[0] != '#')
            read = tool::entry_reading(f, entry++);
        const menu_item *item = path[0] == '#' ? nullptr : &read;
        if (value == "--") {
        } else if (item && item->type == itYesNo) {
            value = value == "yes" ? "no" : "yes";
        } else if (item && item->type == itChoice) {
            const value_kind k = tool::kind_of(item);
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
    f->index = build_value_index(page_names());
    f->index_whole_tree = true;
    const std::string patch_text = patch_of_everything(*f);
    std::string out;
    size_t entries = 0;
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
    f.release();
}
BENCHMARK(BM_ToolApply)->Apply(tool_sizes);

// The sample loaded once with its whole tree indexed, kept for the run
// (the benchmarks that only read it share it); null after a failed load.
tool::creature_file *indexed_sample(benchmark::State &state)
{
    static tool::creature_file *f = nullptr;
    if (!f) {
        auto loaded = std::make_unique<tool::creature_file>();
        if (!tool_load(*loaded, 1, state))
            return nullptr;
        loaded->index = build_value_index(page_names());
        loaded->index_whole_tree = true;
        f = loaded.release();
    }
    return f;
}

// Resolving a name: one hash look-up, whatever the number of values. Each
// iteration resolves every path, display form and tail of the sample.
void BM_ToolResolve(benchmark::State &state)
{
    tool::creature_file *f = indexed_sample(state);
    if (!f)
        return;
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

// The three files of a merge: the sample as BASE, THEIRS with every value
// of the creature variables changed (all of them taken by the merge), OURS
// with every value of the keeper spells changed (all kept).
struct merge_files {
    ScratchDir scratch{"tool-bench-merge"};
    std::string base, ours, theirs;
};

const merge_files &merge_inputs()
{
    static const merge_files *m = [] {
        auto *files = new merge_files;
        files->base = (files->scratch.dir / "base.txt").string();
        write_file(files->base, bench::sample_bytes());
        auto changed = [&](const std::string &section, const char *name) {
            std::unique_ptr<tool::creature_file> f;
            if (!tool::load_creature_file(f, files->base, "base.txt").empty())
                std::exit(2);
            const std::string all = patch_of_everything(*f);
            std::string patch_text;
            for (size_t at = 0; at < all.size();) {
                const size_t end = all.find('\n', at) + 1;
                if (all.compare(at, section.size(), section) == 0)
                    patch_text.append(all, at, end - at);
                at = end;
            }
            tool::patch p;
            tool::read_patch(patch_text, "patch.txt", p);
            if (tool::apply_patches(*f, {&p}).status != tool::status_ok)
                std::exit(2);
            std::string bytes;
            store_save_buffer(f->store, bytes);
            const std::string path = (files->scratch.dir / name).string();
            write_file(path, bytes);
            f.release(); // the tree points into it
            return path;
        };
        files->theirs = changed("creature-variables/", "theirs.txt");
        files->ours = changed("keeper-spells-", "ours.txt");
        return files;
    }();
    return *m;
}

bool load_store(creature_store &s, const std::string &path, benchmark::State &state)
{
    if (std::string why = store_load_file(s, path, path).why; !why.empty()) {
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

// What a merge is measured against: loading its three files and building
// one whole tree, over OURS.
void BM_ToolMergeLoadAndBuild(benchmark::State &state)
{
    const merge_files &m = merge_inputs();
    for (auto _ : state) {
        creature_store base, ours, theirs;
        if (!load_store(base, m.base, state) || !load_store(ours, m.ours, state) ||
            !load_store(theirs, m.theirs, state))
            break;
        const auto tree = init_menus(&ours.data);
        fill_all_pages(tree->root);
        benchmark::DoNotOptimize(tree->root);
    }
}
BENCHMARK(BM_ToolMergeLoadAndBuild)->Iterations(TREE_ITERATIONS)->Apply(timed);

// `merge` after the loads and the tree: the index of OURS' values, the
// checks of the texts, the merge value by value, the text of the file
// written (the synced write aside) and of the conflicts. OURS' values are
// put back as loaded before each merge.
void BM_ToolMerge(benchmark::State &state)
{
    const merge_files &m = merge_inputs();
    auto ours = std::make_unique<creature_store>();
    creature_store base, theirs;
    if (!load_store(base, m.base, state) || !load_store(*ours, m.ours, state) || !load_store(theirs, m.theirs, state))
        return;
    const auto tree = init_menus(&ours->data);
    menu_page *root = tree->root;
    fill_all_pages(root);
    const std::vector<int32_t> values = ours->values, notdo = ours->notdo, anger = ours->anger;
    std::string out, conflicts;
    tool::merge_report r;
    for (auto _ : state) {
        // Assigned in place: the tree's pointers into the arrays stay valid.
        std::copy(values.begin(), values.end(), ours->values.begin());
        std::copy(notdo.begin(), notdo.end(), ours->notdo.begin());
        std::copy(anger.begin(), anger.end(), ours->anger.begin());
        const value_index index = build_value_index(page_names());
        if (!tool::same_template(base, *ours) || !tool::same_template(base, theirs)) {
            state.SkipWithError("the texts differ");
            break;
        }
        r = tool::merge_values(base, *ours, theirs, index, root, tool::merge_side::none);
        conflicts = tool::conflict_lines(r) + tool::conflict_patch(r, tool::merge_side::none);
        out.clear();
        store_save_buffer(*ours, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(conflicts.data());
    }
    state.SetLabel(std::to_string(r.taken) + " values taken, " + std::to_string(r.conflicts.size()) + " conflicts");
    ours.release();
}
BENCHMARK(BM_ToolMerge)->Apply(timed);

// The whole merge command in process, loads and all, on the files above
// (0: one text) and on copies of them with text edits besides (1: a
// comment rewritten by OURS, a line added and spacing changed by THEIRS),
// which take the merge of lines first. The result goes to standard output,
// so no write is synced.
void BM_ToolMergeCommand(benchmark::State &state)
{
    const merge_files &m = merge_inputs();
    std::vector<std::string> args{"merge", m.base, m.ours, m.theirs, "-o", "-"};
    if (state.range(0) == 1) {
        static const std::vector<std::string> edited = [&m] {
            const auto edit = [](const std::string &path, const std::string &name, auto change) {
                std::ifstream in(path, std::ios::binary);
                std::string bytes(std::istreambuf_iterator<char>(in), {});
                change(bytes);
                const std::string to = (std::filesystem::path(path).parent_path() / name).string();
                write_file(to, bytes);
                return to;
            };
            const std::string ours = edit(m.ours, "ours-text.txt", [](std::string &b) { b.replace(0, 1, "#"); });
            const std::string theirs = edit(m.theirs, "theirs-text.txt", [](std::string &b) {
                const size_t middle = b.find('\n', b.size() / 2) + 1;
                b.insert(middle, "; a line of our own\r\n");
                const size_t late = b.find("\t", b.size() * 3 / 4);
                b.insert(late, " ");
            });
            return std::vector<std::string>{ours, theirs};
        }();
        args[2] = edited[0];
        args[3] = edited[1];
    }
    std::string out, err;
    for (auto _ : state) {
        out.clear();
        err.clear();
        benchmark::DoNotOptimize(tool::run(args, out, err));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(state.range(0) == 1 ? "texts edited" : "one text");
}
BENCHMARK(BM_ToolMergeCommand)->Arg(0)->Arg(1)->Apply(timed);

// `find`: what it does past loading the file and building the tree (every
// command's start): the search rows built, matched and printed. A whole
// find is held to the editor's slowest search keystroke.
const char *const FIND_QUERIES[] = {"e", "imp health", "dragon", "not do dig", "keeper powers slap cost", "zzz"};

void BM_ToolFind(benchmark::State &state)
{
    tool::creature_file *f = indexed_sample(state);
    if (!f)
        return;
    const char *query = FIND_QUERIES[state.range(0)];
    std::string out;
    for (auto _ : state) {
        out.clear();
        tool::find_text(*f, query, tool::list_format::lines, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(std::string("'") + query + "', " + std::to_string(std::count(out.begin(), out.end(), '\n')) +
                   " rows");
}
BENCHMARK(BM_ToolFind)->DenseRange(0, std::size(FIND_QUERIES) - 1)->Apply(timed);

} // namespace

BENCHMARK_MAIN();
