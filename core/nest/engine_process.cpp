#include "core/nest/engine_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace core::nest {
namespace {

// Niceness of the engine: it shares the machine with the user's interactive work. A program
// already running nicer than this passes its own niceness on.
constexpr int kEngineNice = 10;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The descriptor moved above the three standard ones (still close-on-exec), so that placing
// the pipe ends on 0, 1 and 2 in the child can never overwrite one with another. A program
// started with its standard input closed gets 0 from pipe2.
bool aboveStandard(int& fd)
{
    if (fd > 2)
        return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    fd = moved;
    return fd >= 0;
}

struct Pipe
{
    int read = -1;
    int write = -1;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return aboveStandard(read) && aboveStandard(write);
    }
    void close()
    {
        closeFd(read);
        closeFd(write);
    }
};

// The child side after fork: only async-signal-safe calls until execv.
[[noreturn]] void execChild(char* const* argv, int in, int out, int err, int report, int nice)
{
    ::setpgid(0, 0);
    ::setpriority(PRIO_PROCESS, 0, nice);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    // dup2 clears close-on-exec on the copies; the originals close at exec.
    if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
        const int e = errno;
        (void)!::write(report, &e, sizeof e);
        ::_exit(127);
    }
    ::execv(argv[0], argv);
    const int e = errno;
    (void)!::write(report, &e, sizeof e);
    ::_exit(127);
}

} // namespace

EngineProcess::~EngineProcess()
{
    close();
}

bool EngineProcess::start(const std::vector<std::string>& args, std::string& error)
{
    close();
    const char* const openFailed = "não foi possível abrir o motor de encaixe";
    if (args.empty() || args[0].empty()) {
        error = openFailed;
        return false;
    }
    Pipe toEngine, fromEngine, report;
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!toEngine.open() || !fromEngine.open() || !report.open() || devNull < 0 ||
        !aboveStandard(devNull)) {
        toEngine.close();
        fromEngine.close();
        report.close();
        closeFd(devNull);
        error = "não foi possível criar a comunicação com o motor";
        return false;
    }
    // Everything the child needs is built before fork: it may not allocate.
    std::vector<std::string> owned(args);
    std::vector<char*> argv;
    for (std::string& a : owned)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno != 0 || nice < kEngineNice)
        nice = kEngineNice;

    const pid_t pid = ::fork();
    if (pid == 0)
        execChild(argv.data(), toEngine.read, fromEngine.write, devNull, report.write, nice);
    closeFd(devNull);
    closeFd(toEngine.read);
    closeFd(fromEngine.write);
    closeFd(report.write);
    if (pid < 0) {
        toEngine.close();
        fromEngine.close();
        report.close();
        error = openFailed;
        return false;
    }
    ::setpgid(pid, pid); // also in the child: whichever runs first makes the group
    pid_ = pid;
    outRead_ = fromEngine.read;
    inWrite_ = toEngine.write;
    ::fcntl(outRead_, F_SETFL, ::fcntl(outRead_, F_GETFL) | O_NONBLOCK);
    ::fcntl(inWrite_, F_SETFL, ::fcntl(inWrite_, F_GETFL) | O_NONBLOCK);

    // The report pipe closes at a successful exec; an errno arrives when exec failed.
    int childErrno = 0;
    ssize_t n;
    do
        n = ::read(report.read, &childErrno, sizeof childErrno);
    while (n < 0 && errno == EINTR);
    report.close();
    if (n > 0) {
        close();
        error = openFailed;
        return false;
    }
    return true;
}

bool EngineProcess::readAvailable(std::string& buffer, int timeoutMs)
{
    if (outRead_ < 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{outRead_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (ready == 0) {
            // Nothing within the time-out. An engine that has ended has said everything it
            // will (its last bytes are in the pipe before it exits): a helper left in its group
            // may still hold the pipe open, and must not keep the run waiting for its budget.
            if (!hasEnded())
                return true;
            pollfd last{outRead_, POLLIN, 0};
            if (::poll(&last, 1, 0) <= 0 || !(last.revents & POLLIN))
                return false;
            continue;
        }
        if (p.revents & POLLNVAL)
            return false;
        char chunk[65536];
        const ssize_t n = ::read(outRead_, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, static_cast<size_t>(n));
            return true;
        }
        if (n == 0)
            return false; // the engine closed its output
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        return false;
    }
}

bool EngineProcess::write(std::string_view bytes)
{
    if (inWrite_ < 0)
        return false;
    // A pipe whose reader is gone raises SIGPIPE in the writing thread: keep it blocked for
    // the write and take back a SIGPIPE that this write raised, so the program never ends on
    // an engine that has gone.
    sigset_t pipeOnly, old, pending;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    bool ok = true;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(inWrite_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EPIPE && !pendingBefore) {
            const timespec zero{0, 0};
            while (::sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        ok = false; // closed, or full (the engine stopped reading)
        break;
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

EngineProcess::ChildState EngineProcess::childState() const
{
    if (pid_ <= 0)
        return ChildState::Gone;
    for (;;) {
        siginfo_t info{};
        const int r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0)
            return info.si_pid == pid_ ? ChildState::Ended : ChildState::Running;
        if (errno == EINTR)
            continue;
        return ChildState::Gone; // reaped already (SIGCHLD ignored by the program)
    }
}

bool EngineProcess::hasEnded() const
{
    return childState() != ChildState::Running;
}

bool EngineProcess::reap(bool block)
{
    if (pid_ <= 0)
        return true;
    if (block) {
        ::kill(pid_, SIGKILL); // in case the child never made its group
    } else {
        const ChildState state = childState();
        if (state == ChildState::Running)
            return false;
        if (state == ChildState::Gone) {
            pid_ = -1; // its id may be another's by now: no signal to its group
            return true;
        }
    }
    // Whatever the engine left in its group goes with it, and before the child is reaped:
    // until then the child holds the group's id, so the signal cannot reach a process that
    // took the id over.
    ::kill(-pid_, SIGKILL);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, 0);
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            pid_ = -1;
            return true;
        }
        if (r < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool EngineProcess::waitFor(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (reap(false))
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void EngineProcess::closePipes()
{
    closeFd(outRead_);
    closeFd(inWrite_);
}

void EngineProcess::close()
{
    if (pid_ > 0 && !reap(false))
        reap(true);
    closePipes();
}

} // namespace core::nest
