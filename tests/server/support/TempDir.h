#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it when
// the object ends. Tests keep their databases and data directories here.

#include <filesystem>

namespace quintara::server::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace quintara::server::testing
