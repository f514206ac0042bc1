// Start-up phases, timed for the benchmark. When the environment variable
// CREATURE_EDITOR_PHASES names a file, the program writes there, once its
// first frame is out, the moment each phase ended: one line per phase, its
// name, CLOCK_MONOTONIC in nanoseconds (the clock the benchmark reads before
// it starts the program) and the page faults so far, since first touches of
// memory are much of the start's cost. Unset, a mark is one test of a flag.
#pragma once

enum class startup_phase {
    main,     // main() entered
    load,     // creature.txt loaded
    root,     // the root page built
    terminal, // keyboard and screen taken
    frame,    // the first frame written
};

// Records the end of phase p; only the first mark of a phase counts, so
// the main loop may mark its frame on every pass. startup_phase::main reads
// the environment and must come first; startup_phase::frame writes the file.
void startup_mark(startup_phase p);
