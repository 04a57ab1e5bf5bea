// Stand-in engines for the client tests: small shell scripts in a scratch folder that print
// chosen lines, sleep, exit early or never end, and record what they were given.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace core::nest::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir
{
  public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvora_test_XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "no scratch folder";
        path_ = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // An executable /bin/sh script with this body; returns its path.
    std::string script(const std::string& name, const std::string& body) const
    {
        const std::string file = *this / name;
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
        return file;
    }

  private:
    std::string path_;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Waits up to about two seconds for a file a stand-in writes in the background.
inline std::string waitForFile(const std::string& path)
{
    for (int k = 0; k < 200 && !std::filesystem::exists(path); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readFile(path);
}

// Whether a process with this id still exists (a zombie counts: it was not reaped).
inline bool processExists(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// Whether the process has ended: gone, or a zombie waiting for a parent that is not ours.
inline bool processEnded(pid_t pid)
{
    if (!processExists(pid))
        return true;
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// The processes of a process group that have not ended (zombies left out).
inline std::vector<pid_t> liveProcessesInGroup(pid_t group)
{
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // After the command's closing parenthesis: state, parent, group.
        const std::string stat = readFile(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(close + 1));
        char state = 0;
        long parent = 0, pgrp = 0;
        if (fields >> state >> parent >> pgrp && pgrp == group && state != 'Z')
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

// Waits up to about five seconds for a group to empty; returns what is left of it.
inline std::vector<pid_t> waitForGroupToEnd(pid_t group)
{
    std::vector<pid_t> left = liveProcessesInGroup(group);
    for (int k = 0; k < 500 && !left.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = liveProcessesInGroup(group);
    }
    return left;
}

} // namespace core::nest::testing
