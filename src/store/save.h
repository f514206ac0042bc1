// Saving a creature file: written unnamed where the file system allows,
// synced, renamed into place, the directory synced; the file it replaces
// kept as NAME~ unless the same saver wrote it.
#pragma once

#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

#include "creature_store.h"
#include "posix_io.h"

// A file one saver put in place: a later save of the same saver replaces it
// without a backup while it is still that very file, unchanged.
struct saved_file {
    dev_t dir_dev;
    ino_t dir_ino;
    std::string name;
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
};

// What one saver (an open file of a front end) last saved, and where. Two
// savers in one process each keep their own, so that each takes the
// other's file for someone else's work and keeps it.
struct save_record {
    std::vector<saved_file> files;
};

// How a save goes about it where the file system offers a choice. Both
// fallbacks are what a file system without unnamed files or hard links
// gets; a caller may ask for them anyway.
struct save_method {
    bool unnamed_temp = true; // else a named temporary file from the start
    bool link_backup = true;  // else the replaced file is copied to NAME~
    // Else a replaced file is not kept as NAME~: for a file the caller read
    // whole under the lock and writes back with its additions (.gitattributes)
    // or one that is never worth keeping (a patch of conflicts).
    bool keep_backup = true;
};

// What a save did: done, or which step failed and with what errno.
enum class save_failure {
    none,          // saved
    write,         // the file or its directory could not be opened, written or renamed
    not_regular,   // a device, a FIFO or a socket stands at the output
    lock_timeout,  // another save into the directory held its lock too long
    others_link,   // a symbolic link of another user in a sticky directory stands at the output
    backup,        // the file it would replace could not be kept as NAME~
    out_of_memory, // the file's text could not be made
};
struct [[nodiscard]] save_result {
    save_failure failure = save_failure::none;
    int error = 0;                      // the errno of the step that failed
    const char *refused_kind = nullptr; // for not_regular: "a FIFO"
    bool backup_kept = false;           // done, and the replaced file is now NAME~

    bool done() const { return failure == save_failure::none; }
};

// Replaces dir/name with the file store s writes. An existing file of that
// name is left as it was on failure. A file it replaces that is not the one
// own records (another session's, another program's, or one changed since:
// device, inode, size or modification time differ) is first kept as name~
// (a name of 255 bytes: its first 254 and ~), replacing an older name~;
// dir/name is never missing meanwhile.
//
// Only a regular file, a symbolic link (the link is replaced, its target
// untouched) or nothing is replaced: a device, a FIFO, a socket or a
// directory at dir/name is left as it is and refused (not_regular; a
// directory: write with EISDIR).
//
// In a sticky directory a symbolic link that neither this user nor the
// directory's owner made is refused (others_link), root's saves too: one
// planted in a shared directory is no output of ours.
//
// The save takes the directory's lock (save_lock_take) before the file it
// writes has a name, and holds it to the end.
save_result store_save_file(const creature_store &s, save_record &own, const std::string &dir,
                            const std::string &name, save_method how = {});

// Saves into one directory take turns by a lock on the directory itself
// (flock, which leaves no file behind). A writer that reads the file it
// replaces takes the lock before the read and saves under it, so that no
// other save falls between its read and its rename. Held while dir is open:
// released when the object goes.
struct save_lock {
    unique_fd dir;
    struct stat dir_st {};
};
// How long a save waits for the lock another save holds. Long enough that
// 16 writers of one tuning at once all get through on a loaded machine of
// two cores; a lock held past it is a save that is stuck.
constexpr int SAVE_LOCK_WAIT_SECONDS = 30;
// Opens dir and takes its lock, at once when no other save holds it, else
// waiting at most SAVE_LOCK_WAIT_SECONDS (lock_timeout after). On a file
// system without locks, the directory is open and saves there do not take
// turns.
save_result save_lock_take(save_lock &lock, const std::string &dir);
// Whether lock is held on the directory dir names (device and inode).
bool save_lock_covers(const save_lock &lock, const std::string &dir);
// store_save_file into the directory of a lock the caller holds.
save_result store_save_file(const creature_store &s, save_record &own, const save_lock &held,
                            const std::string &name, save_method how = {});
// The same rules for a file of text beside creature files (a patch of
// conflicts, .gitattributes).
save_result save_text_file(const std::string &text, save_record &own, const std::string &dir,
                           const std::string &name, save_method how = {});
save_result save_text_file(const std::string &text, save_record &own, const save_lock &held,
                           const std::string &name, save_method how = {});

// What a failed save says, with shown as the output's name: "Can't write
// creature.new: Is a directory", "Can't write creature.new: not a regular
// file (a FIFO)", "Can't keep the old creature.new as creature.new~: ...".
// "" for a save that was done.
std::string save_message(const save_result &r, const std::string &shown);

// Takes the regular file now at dir/name as own's save there, so that the
// next save to it replaces it without keeping name~ while it is still that
// very file, unchanged. For a program whose output replaces the file it
// read, as a merge driver writes its result over its input. Returns false
// (and takes nothing) when dir/name is no regular file.
bool save_adopt_file(save_record &own, const std::string &dir, const std::string &name);

// What stands at dir/name against own's record of it, by the test a save
// makes before keeping a backup (device, inode, size, modification time):
// one stat of the directory and one of the file.
enum class file_standing {
    unknown, // own holds no record of dir/name (or the directory is gone)
    same,    // the very file own last saved or adopted there
    other,   // another file: changed since, or put there by someone else
    absent,  // nothing
};
file_standing save_file_standing(const save_record &own, const std::string &dir, const std::string &name);

// Removes the temporary files of the saves in progress that have a name
// (where the file system cannot keep one unnamed). For handlers of fatal
// signals: async-signal-safe, one unlink of a preallocated name each, errno
// kept. A save registers its own handlers for the fatal signals while it
// runs, so a program need not call this; true when a file was removed.
bool save_remove_temp();

// Where an output goes: the directory to open, the name in it, and the path
// as messages show it.
struct output_place {
    std::string dir;
    std::string name;
    std::string shown;
};
// A path split into its directory ("." for none, "/" at the root) and name.
output_place output_at(const std::string &path);
// The file name in the directory of input, as the user gave input: beside
// "sub/creature.txt" it is "sub/creature.new", beside "creature.txt" just
// "creature.new".
output_place output_beside(const std::string &input, const std::string &name);

// The file the command line works on when no file is named: the tuning,
// creature.new in the current directory when anything of that name is
// there (one that cannot be read is then refused, not passed over), else
// the original, creature.txt.
std::string tuning_input();
