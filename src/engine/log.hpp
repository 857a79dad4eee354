#pragma once
// Console lines. Diagnostics are plain lines (often with upper-case markers);
// problems that can repeat every frame (a missing sound, a missing font) are
// reported once per key. Tests can capture lines through a sink.
#include <functional>
#include <string>

namespace eng {

// Writes one line to standard output (or to the sink when one is set).
void log_line(const std::string& line);
// Writes one line to standard error (or to the sink), for problems.
void log_error(const std::string& line);
// Like log_error, but only the first time for a given key. Returns true
// when the line was written.
bool log_once(const std::string& key, const std::string& line);
// Forgets the keys seen by log_once (tests).
void log_reset_once();

// Captures every line (both kinds) instead of printing; empty restores printing.
void set_log_sink(std::function<void(const std::string&)> sink);

}  // namespace eng
