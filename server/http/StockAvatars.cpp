/*
 * Fills the avatar folder and keeps every picture in memory. For each number the constructor reads
 * the kept file, paints and stores a new picture if those bytes do not look like a JPEG, and keeps
 * the result; jpeg then answers from memory without touching the disk.
 */
#include "server/http/StockAvatars.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "server/http/AvatarPainter.h"

namespace quintara::server {

namespace {

// A file that cannot be opened reads as empty, which looksLikeJpeg refuses, so missing and damaged
// files take the same path.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// Checks only the start marker FF D8 and the end marker FF D9; a file cut short normally lacks the
// second.
bool looksLikeJpeg(const std::string& bytes) {
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
         static_cast<unsigned char>(bytes[bytes.size() - 1]) == 0xD9;
}

// Written beside the target and renamed over it, so a crash never leaves half a picture.
void writeAtomically(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // One test covers a failed open, write and flush, since the stream keeps its error state. The
    // block then closes the file before the rename.
    if (!out) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (error) {
    throw std::runtime_error("cannot write " + file.string() + ": " + error.message());
  }
}

}  // namespace

StockAvatars::StockAvatars(const std::filesystem::path& dataDir) : folder_(dataDir / "avatars") {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) {
    throw std::runtime_error("cannot create " + folder_.string() + ": " + error.message());
  }
  for (int n = 1; n <= kStockAvatarCount; ++n) {
    const std::filesystem::path file = folder_ / ("ava" + std::to_string(n) + ".jpg");
    std::string bytes = readFile(file);
    if (!looksLikeJpeg(bytes)) {
      bytes = encodeJpeg(paintStockAvatar(n, kSize));
      writeAtomically(file, bytes);
    }
    pictures_[n - 1] = std::move(bytes);
  }
}

const std::string* StockAvatars::jpeg(int n) const {
  return n >= 1 && n <= kStockAvatarCount ? &pictures_[n - 1] : nullptr;
}

}  // namespace quintara::server
