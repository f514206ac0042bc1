// The names of the files both programs work on, spelt once.
#pragma once

// The original a user edits, the tuning every save writes beside it, and
// where a save keeps a tuning it replaces that it had not written itself.
inline constexpr char ORIGINAL_FILE[] = "creature.txt";
inline constexpr char TUNING_FILE[] = "creature.new";
inline constexpr char TUNING_BACKUP_FILE[] = "creature.new~";
