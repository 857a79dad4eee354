#pragma once
// A scratch folder under the system's temporary one, named for the process
// and the running test. A parameterised test's name holds a '/', which would
// make the folder a child of one that nothing removes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace support {

inline std::filesystem::path scratchDir(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + name);
}

}  // namespace support
