#pragma once
// The six stock avatar pictures: drawn once into the data directory (avatars/ava{n}.jpg) the
// first time the server starts there, then served from those kept files. Read-only after
// construction, so any thread may read them.

#include <array>
#include <filesystem>
#include <string>

#include "server/social/ProfileRules.h"

namespace quintara::server {

class StockAvatars {
 public:
  static constexpr int kSize = 200;

  // Draws the missing or damaged files, then loads all six. Throws std::runtime_error when the
  // folder cannot be written.
  explicit StockAvatars(const std::filesystem::path& dataDir);

  // The JPEG bytes of avatar n, or nullptr for an n outside 1..kStockAvatarCount.
  const std::string* jpeg(int n) const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::array<std::string, kStockAvatarCount> pictures_;
};

}  // namespace quintara::server
