#pragma once
// Puts an encoded PNG at a path that may come from outside the program (the automation port):
// into a new file, or in place of a file that is already a PNG, and nowhere else. A symbolic link
// at the path is refused rather than followed, and the bytes go to a temporary file in the same
// folder that then takes the path's place in one step, so a reader sees the old file or the new
// one, never a part of one, and another name of the old file keeps the old bytes.

#include <filesystem>
#include <string>
#include <string_view>

namespace quintara::runtime {

class PngFile {
 public:
  // Returns false with a reason naming the path in `error` when the path is refused or the file
  // cannot be written; nothing at the path changes then.
  static bool write(const std::filesystem::path& path, std::string_view png,
                    std::string* error = nullptr);
};

}  // namespace quintara::runtime
