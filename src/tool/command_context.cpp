/*
 * Carries a command's data from a file or standard input to a loaded creature file, and from a
 * store back to disk or standard output. Each step reports a failure by appending a message to the
 * context's error text and returning a status, so a command can stop with that status at once. A
 * command that replaces a file calls lock_output first, then loads, then calls write_store, which
 * saves under the lock kept in the context. The read and the save share that lock, so no other run
 * holding to it can change the file between them.
 */
#include "tool/command_context.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "posix_io.h"
#include "shown_text.h"

namespace tool {

namespace {

// A creature file on standard input: as much as the store takes.
constexpr size_t FILE_MAX = INT32_MAX;

} // namespace

// Hands back the status it was given, so that a caller can report and leave in one statement, as
// in `return fail(c, status_input, why)`. The newline is added here; message comes without one.
int fail(command_context &c, int status, const std::string &message)
{
    c.err.append(TOOL_NAME).append(message).append("\n");
    return status;
}

// A named path goes to the loader as it is, while "-" is first read whole into memory, because the
// loader for bytes needs all of them at once. Nothing is reported here: the reason is returned, so
// load can add to it before it reaches the messages.
std::string load_why(std::unique_ptr<creature_file> &f, const std::string &path)
{
    if (path != "-")
        return load_creature_file(f, path, shown_text(path));
    std::string bytes;
    std::string why = read_whole(path, STDIN_SHOWN, bytes, FILE_MAX, "file too large (more than 2147483647 bytes)");
    return why.empty() ? load_creature_bytes(f, bytes, STDIN_SHOWN) : why;
}

namespace {

// A warning only: the callers still return status_ok after it.
void warn_if_short(command_context &c, const creature_file &f)
{
    if (const std::string warning = short_warning(f.count, f.shown); !warning.empty())
        c.err.append(TOOL_NAME).append("warning: ").append(warning).append("\n");
}

} // namespace

int load(command_context &c, std::unique_ptr<creature_file> &f, const std::string &path)
{
    std::string why = load_why(f, path);
    if (!why.empty() && path == TUNING_FILE && c.defaulted)
        // The tuning is never passed over for creature.txt: a set would
        // then replace it with the original's values.
        why += "; " + std::string(TUNING_FILE) + " is the file read without -f: -f FILE names the file to read "
               "(-f creature.txt the original)";
    if (!why.empty())
        return fail(c, status_input, why);
    // f is dereferenced only past the failure return above.
    warn_if_short(c, *f);
    return status_ok;
}

// Fills only the store, the shown name and the count of f. Code that needs more of a creature file
// than these has to go through load instead.
int load_store(command_context &c, std::unique_ptr<creature_file> &f, const std::string &path,
               const std::string &shown)
{
    // The object is made before the read, so f is not null even when a failure status is returned;
    // the status, not the pointer, tells whether it may be used.
    f = std::make_unique<creature_file>();
    f->shown = shown;
    if (const load_outcome r = store_load_file(f->store, path, shown); !r.done())
        return fail(c, status_input, load_failure(r, shown));
    // The count is taken before the refusal and the warning, which both judge the file by it.
    f->count = store_count(f->store);
    if (std::string refused = count_refusal(f->count, shown); !refused.empty())
        return fail(c, status_input, refused);
    warn_if_short(c, *f);
    return status_ok;
}

std::string read_whole(const std::string &path, const std::string &shown, std::string &bytes, size_t most,
                       const std::string &too_large)
{
    const bool in = path == "-";
    // Owns just the descriptor opened here. For standard input it holds -1, so that leaving the
    // function doesn't close a descriptor this function never opened.
    const unique_fd opened(in ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = in ? STDIN_FILENO : opened.get();
    if (fd < 0)
        return "Can't read " + shown + ": " + std::strerror(errno);
    // Opening a directory for reading succeeds on POSIX systems, so it is told apart here. If
    // fstat itself fails, the read below goes ahead and reports what is wrong.
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        return "Can't read " + shown + ": " + std::strerror(EISDIR);
    // EFBIG stands for input longer than most, and gets the caller's own wording in place of the
    // system's.
    const int err = read_all(fd, bytes, most);
    if (err == EFBIG)
        return shown + ": " + too_large;
    return err == 0 ? "" : "Can't read " + shown + ": " + std::strerror(err);
}

std::string output_path(const command_context &c, const std::string &input)
{
    return c.line.has(option_id::output) ? c.line.value(option_id::output) : output_beside(input, TUNING_FILE).shown;
}

namespace {

// A "-" counts as standard output only when -o was given; a path derived from the input never
// does.
bool to_stdout(const command_context &c, const std::string &path)
{
    return c.line.has(option_id::output) && path == "-";
}

} // namespace

// Only a lock that timed out stops the command; other failures to take it still return status_ok.
int lock_output(command_context &c, const std::string &path, const std::string &shown)
{
    if (to_stdout(c, path))
        return status_ok;
    const output_place place = output_at(path);
    // A directory that cannot be opened is left to the read and the save,
    // which say what is wrong as they do without the lock.
    if (const save_result r = save_lock_take(c.lock, place.dir); r.failure == save_failure::lock_timeout)
        return fail(c, status_output, save_message(r, shown.empty() ? shown_text(place.shown) : shown));
    return status_ok;
}

int write_store(command_context &c, const creature_store &store, const std::string &path, const std::string &named)
{
    // Tested first because "-" must not be split into a directory and a name below.
    if (to_stdout(c, path)) {
        // The result on standard output, and no file touched.
        store_save_buffer(store, c.out);
        return status_ok;
    }
    const output_place place = output_at(path);
    const std::string shown = named.empty() ? shown_text(place.shown) : named;
    // Such a path names a directory and no file in it, so it is refused before a save is tried.
    if (place.name.empty() || place.name == "." || place.name == "..")
        return fail(c, status_output, "Can't write " + shown + ": " + std::strerror(EISDIR));
    // When the context's lock is for this directory, the save goes through it; otherwise the save
    // is given the directory alone. Asking for a second lock on a directory this run already holds
    // could wait on itself.
    const save_result r = save_lock_covers(c.lock, place.dir)
                              ? store_save_file(store, c.saved, c.lock, place.name)
                              : store_save_file(store, c.saved, place.dir, place.name);
    if (!r.done())
        return fail(c, status_output, save_message(r, shown));
    return status_ok;
}

} // namespace tool
