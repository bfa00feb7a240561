#include "runtime/PngFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace quintara::runtime {

namespace {

constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);

std::string systemError() {
  return std::strerror(errno);
}

// Whether the file at `path`, a regular file when it was looked at, starts as a PNG does. Opened
// without following a link, in case one took its place meanwhile.
bool startsAsPng(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  std::array<char, kSignature.size()> head{};
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return std::string_view(head.data(), got) == kSignature;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A fresh file next to `path` (never an existing one, never through a link); -1 when none can be
// made.
int createTemporary(const std::filesystem::path& path, std::filesystem::path& temp) {
  static std::atomic<unsigned> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool PngFile::write(const std::filesystem::path& path, std::string_view png, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) {
      *error = "cannot write " + path.string() + ": " + why;
    }
    return false;
  };
  if (path.empty()) {
    return fail("no path");
  }

  struct stat old {};
  bool replacing = false;
  if (::lstat(path.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      return fail("it is a symbolic link, which is not followed");
    }
    if (!S_ISREG(old.st_mode)) {
      return fail("it is not a regular file");
    }
    if (!startsAsPng(path)) {
      return fail("it is a file that is not a PNG, and only a PNG is replaced");
    }
    replacing = true;
  } else if (errno != ENOENT) {
    return fail(systemError());
  }

  std::filesystem::path temp;
  const int fd = createTemporary(path, temp);
  if (fd < 0) {
    return fail(systemError());
  }
  bool ok = writeAll(fd, png) && ::fsync(fd) == 0;
  if (ok && replacing) {
    // The replacement keeps the old file's permissions.
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  std::string why = ok ? std::string() : systemError();
  if (::close(fd) != 0 && ok) {
    why = systemError();
    ok = false;
  }
  if (ok) {
    // A new file takes the name only while it is free, so that nothing that appeared meanwhile
    // is replaced; a PNG is replaced by renaming over it, which replaces a link that took its
    // place rather than writing through it.
    bool placed = false;
    if (replacing) {
      placed = ::rename(temp.c_str(), path.c_str()) == 0;
    } else {
      placed = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
      if (!placed && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without the flag: a second name, given only while the name is free.
        placed = ::link(temp.c_str(), path.c_str()) == 0;
        const int linkError = errno;
        ::unlink(temp.c_str());
        errno = linkError;
      }
    }
    if (!placed) {
      why = errno == EEXIST ? "a file appeared at that path meanwhile" : systemError();
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
  }
  return ok || fail(why);
}

}  // namespace quintara::runtime
