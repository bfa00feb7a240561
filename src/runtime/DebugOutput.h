#pragma once
// The runtime's debug output: diagnostic lines the player never sees. A warning (write) goes to
// the sink (standard error unless replaced); a trace line (what happened, not what went wrong)
// goes there only while traces are shown. The newest lines of both kinds are kept so tests can
// read them. Event thread only; a line costs a string copy, so keep it off per-frame paths.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace quintara::runtime {

class DebugOutput {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Keeps at most `keep` lines; older ones are dropped first.
  explicit DebugOutput(std::size_t keep = 256);

  // Replaces where lines go; an empty sink silences them (they are still kept).
  void setSink(Sink sink) { sink_ = std::move(sink); }
  static void writeToStderr(std::string_view line);

  // Text with line breaks becomes several lines; a trailing break adds no empty line.
  void write(std::string_view text);
  // The same for a trace line, which reaches the sink only while traces are shown.
  void trace(std::string_view text);
  // Off at first.
  void setTracesShown(bool shown) { tracesShown_ = shown; }
  bool tracesShown() const { return tracesShown_; }

  const std::deque<std::string>& lines() const { return lines_; }
  // Whether a kept line contains `text`.
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  void writeLines(std::string_view text, bool toSink);
  void writeLine(std::string_view line, bool toSink);

  std::size_t keep_;
  Sink sink_;
  bool tracesShown_ = false;
  std::deque<std::string> lines_;
};

}  // namespace quintara::runtime
