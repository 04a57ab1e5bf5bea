// Stand-in engines for the client tests: small shell scripts in a scratch folder that print
// chosen lines, sleep, exit early or never end, and record what they were given.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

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

} // namespace core::nest::testing
