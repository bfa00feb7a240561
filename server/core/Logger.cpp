/*
 * Writes log lines through a sink, one at a time: line() holds the mutex for the whole sink call,
 * so a sink must not log through the same Logger.
 */
#include "server/core/Logger.h"

#include <chrono>
#include <ctime>
#include <ostream>

namespace quintara::server {

Logger::Logger(std::ostream& out)
    : sink_([&out](std::string_view text) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        out << stamp << ' ' << text << '\n' << std::flush;
      }) {}

void Logger::line(std::string_view text) {
  std::lock_guard lock(mutex_);
  sink_(text);
}

std::string shortened(std::string_view text, std::size_t max) {
  if (text.size() <= max) {
    return std::string(text);
  }
  std::size_t cut = max;
  // Steps back to the start of a split character: "aé" with max 2 cuts at 1, giving "a...".
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace quintara::server
