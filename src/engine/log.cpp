/*
 * Sends lines to the installed sink, or to a console stream flushed after each line, and remembers
 * which keys were already reported.
 */
#include "engine/log.hpp"

#include <cstdio>
#include <unordered_set>

namespace eng {

namespace {
std::function<void(const std::string&)>& sink() {
    // Built on first use, so logging works even during another static object's construction.
    static std::function<void(const std::string&)> s;
    return s;
}
std::unordered_set<std::string>& once_keys() {
    static std::unordered_set<std::string> k;
    return k;
}
void emit(std::FILE* stream, const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void log_line(const std::string& line) { emit(stdout, line); }
void log_error(const std::string& line) { emit(stderr, line); }

bool log_once(const std::string& key, const std::string& line) {
    // The insert both tests and records the key; a repeat returns before anything is written.
    if (!once_keys().insert(key).second) return false;
    log_error(line);
    return true;
}

void log_reset_once() { once_keys().clear(); }

void set_log_sink(std::function<void(const std::string&)> s) { sink() = std::move(s); }

}  // namespace eng
