// The child process of one external nesting run: talvora-motor started from an argument
// vector (no shell, no quoting), its standard input and output on pipes, its standard error
// discarded, at a lower scheduling priority, in a process group of its own.
//
// The caller reads the engine's output in slices (readAvailable waits at most the time-out it
// is given, so the caller can serve its stop checks between slices), writes the stop command
// once, waits for the end with a time-out and finally closes, which kills the engine when it
// still runs and always reaps it. The group ends with the engine: whenever the child is reaped
// (by waitFor or close), anything it left running in its group is killed first, so no process
// of a run outlives it, and a helper that kept the output pipe open cannot hold the run.
//
// Linux only (fork, execv, pipes, poll). One object belongs to one thread; several objects may
// run at once on different threads: every descriptor is opened close-on-exec, so one run's
// child never inherits another run's pipes.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace core::nest {

class EngineProcess
{
  public:
    EngineProcess() = default;
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    // Does what close does.
    ~EngineProcess();

    // Starts args[0] with args[1..] as its arguments (UTF-8 bytes, passed unchanged). Errors:
    // "não foi possível criar a comunicação com o motor" when the pipes cannot be made, "não
    // foi possível abrir o motor de encaixe" when the program cannot be started (missing, not
    // executable, no arguments). A started process is also one whose program could be run.
    [[nodiscard]] bool start(const std::vector<std::string>& args, std::string& error);

    // Appends what the engine has written to `buffer`: waits up to timeoutMs milliseconds for
    // output, then reads what is waiting. True when something was read or the time ran out
    // while the engine runs; false once the engine has closed its output, or has ended (even
    // when something it started still holds the pipe), and nothing is left; false on a read
    // error.
    [[nodiscard]] bool readAvailable(std::string& buffer, int timeoutMs);

    // Writes the bytes to the engine's standard input while it is open. False when it is not
    // open or the engine no longer reads it (a closed pipe never raises SIGPIPE here).
    bool write(std::string_view bytes);

    // Waits up to timeoutMs milliseconds for the process to end and reaps it, ending its group.
    // True when it has ended (or there is none).
    bool waitFor(int timeoutMs);

    // Kills the child when it has not ended (tested without waiting) and its whole group in any
    // case, reaps the child and closes both pipe ends. Safe to call more than once.
    void close();

    // The child's process id while it has not been reaped, else -1.
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

  private:
    enum class ChildState { Running, Ended, Gone };
    // Whether the child runs, has ended (not reaped yet) or is gone, without reaping it.
    ChildState childState() const;
    bool hasEnded() const;
    // Reaps the child when it has ended, after killing what is left of its group; with
    // `block`, kills the child and its group first and waits.
    bool reap(bool block);
    void closePipes();

    pid_t pid_ = -1;
    int outRead_ = -1; // engine's standard output, read end
    int inWrite_ = -1; // engine's standard input, write end
};

} // namespace core::nest
