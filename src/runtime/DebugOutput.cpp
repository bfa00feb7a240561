/*
 * Cuts incoming text into lines, keeps the newest in a bounded queue and hands them to the sink.
 * Both entry points share one path and differ only in the flag that decides whether the sink is
 * called. Queries search the kept lines, whether or not the sink saw them.
 */
#include "runtime/DebugOutput.h"

#include <algorithm>
#include <cstdio>

namespace quintara::runtime {

// At least one line is kept: with a limit of 0, writeLine would pop from an empty queue.
DebugOutput::DebugOutput(std::size_t keep)
    : keep_(std::max<std::size_t>(keep, 1)), sink_(writeToStderr) {}

void DebugOutput::writeToStderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void DebugOutput::write(std::string_view text) {
  writeLines(text, true);
}

void DebugOutput::trace(std::string_view text) {
  writeLines(text, tracesShown_);
}

void DebugOutput::writeLines(std::string_view text, bool toSink) {
  if (text.empty()) {
    writeLine(text, toSink);
    return;
  }
  while (!text.empty()) {
    const auto brk = text.find('\n');
    if (brk == std::string_view::npos) {
      writeLine(text, toSink);
      break;
    }
    writeLine(text.substr(0, brk), toSink);
    // Dropping the break too means "a\n" leaves nothing and gives one line, while "a\n\nb" gives
    // "a", "" and "b".
    text.remove_prefix(brk + 1);
  }
}

void DebugOutput::writeLine(std::string_view line, bool toSink) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (lines_.size() == keep_) {
    lines_.pop_front();
  }
  lines_.emplace_back(line);
  if (toSink && sink_) {
    sink_(line);
  }
}

bool DebugOutput::contains(std::string_view text) const {
  return count(text) > 0;
}

std::size_t DebugOutput::count(std::string_view text) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(),
                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace quintara::runtime
