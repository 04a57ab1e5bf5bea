// A file path of its own for each test: ctest runs the tests of one program as parallel
// processes, so a fixed name in the temporary folder is shared by tests that run at once.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>

namespace varnel::testing {

inline std::string unique_temp_path(std::string_view stem, std::string_view extension = ".json")
{
    static std::atomic<unsigned> counter{0};
    std::string path = ::testing::TempDir();
    if (path.empty() || path.back() != '/')
        path += '/';
    path += stem;
    path += '_' + std::to_string(::getpid()) + '_' + std::to_string(counter++);
    path += extension;
    return path;
}

} // namespace varnel::testing
