#pragma once
// The server's log: one line per event worth a look (a dropped connection, a refused input, a
// failed handler), written whole, from any thread. Never give it a secret (tokens, device ids).

#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace quintara::server {

class Logger {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Lines go to `out`, each prefixed with the UTC time.
  explicit Logger(std::ostream& out);
  // Lines go to `sink` as they are (tests keep them).
  explicit Logger(Sink sink) : sink_(std::move(sink)) {}

  void line(std::string_view text);

 private:
  std::mutex mutex_;
  Sink sink_;
};

// `text` cut to `max` bytes with "..." for the log or an error text, so that a hostile name
// cannot flood either; never cuts inside a UTF-8 sequence.
std::string shortened(std::string_view text, std::size_t max = 64);

}  // namespace quintara::server
