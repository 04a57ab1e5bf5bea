// Test helper: runs the built talvora-motor as a child process and captures its streams.
//
// Header-only, for the black-box tests of the entry and the run. Standard input is fed from
// `input` and then closed (or left open until the child ends when keep_stdin_open is set);
// standard output and standard error are collected separately.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace motor::testing {

struct MotorRun
{
    std::string out;
    std::string err;
    int exit_status = -1; // -1 when the child did not exit normally
    int term_signal = 0;  // the signal that ended it, if any
};

// `args` excludes the program name.
inline MotorRun run_motor(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = "", bool keep_stdin_open = false)
{
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
            close(fd);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    // The child may end before reading its input: do not die of SIGPIPE here.
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction old
    {
    };
    sigaction(SIGPIPE, &ignore, &old);
    std::size_t written = 0;
    int in_fd = in_pipe[1];
    fcntl(in_fd, F_SETFL, O_NONBLOCK);
    if (input.empty() && !keep_stdin_open) {
        close(in_fd);
        in_fd = -1;
    }
    MotorRun run;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3];
        int nfds = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_open)
            fds[out_i = nfds++] = {out_pipe[0], POLLIN, 0};
        if (err_open)
            fds[err_i = nfds++] = {err_pipe[0], POLLIN, 0};
        if (in_fd >= 0 && written < input.size())
            fds[in_i = nfds++] = {in_fd, POLLOUT, 0};
        if (poll(fds, nfds, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        char buf[65536];
        auto drain = [&](int i, int fd, std::string& dst, bool& open) {
            if (i < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                return;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0)
                dst.append(buf, static_cast<std::size_t>(n));
            else
                open = false;
        };
        drain(out_i, out_pipe[0], run.out, out_open);
        drain(err_i, err_pipe[0], run.err, err_open);
        if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in_fd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            if (n < 0 && errno != EAGAIN)
                written = input.size();
            if (written >= input.size() && !keep_stdin_open) {
                close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(out_pipe[0]);
    close(err_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    sigaction(SIGPIPE, &old, nullptr);
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        run.term_signal = WTERMSIG(status);
    return run;
}

} // namespace motor::testing
