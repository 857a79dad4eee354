#pragma once
// Runs a fuzz body over every file of a corpus folder, as a plain test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace support {

// The count of files fed.
inline int runCorpus(const std::filesystem::path& dir, const std::function<void(const uint8_t*, size_t)>& body) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(e.path().filename().string());
        body(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        ++n;
    }
    return n;
}

}  // namespace support
