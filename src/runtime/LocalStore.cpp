/*
 * Keeps named sets of JSON settings in memory and moves them between memory and disk. LocalStores
 * checks a name, creates its LocalStore on first request, loads it, and hands out the same object
 * afterwards. Changes touch only the in-memory object and raise a dirty flag; flush() turns the
 * object into text, has writeAtomically() replace the file, and lowers the flag only on success.
 * Loading falls back to an empty object when the file is missing or unusable, so callers get a
 * usable store either way.
 */
#include "runtime/LocalStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "runtime/DebugOutput.h"

namespace quintara::runtime {
namespace {

// A store is a handful of settings; anything this large is not one of ours.
constexpr std::uintmax_t kMaxStoreBytes = 16u * 1024u * 1024u;
constexpr std::size_t kMaxNameLength = 64;

// Ends the reading of a store file nested deeper than LocalStore::MAX_DEPTH.
struct TooDeep {};

std::filesystem::path withSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path out = path;
  out += suffix;
  return out;
}

// Reads errno, so call it straight after the failing call, before another library call can
// overwrite the value.
std::string errnoText(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Makes the rename itself durable; a folder that cannot be opened only loses that guarantee.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

LocalStore::LocalStore(std::string name, std::filesystem::path path, DebugOutput& debug)
    : name_(std::move(name)), path_(std::move(path)), debug_(debug) {}

bool LocalStore::has(std::string_view key) const {
  return data_.contains(key);
}

std::optional<nlohmann::json> LocalStore::get(std::string_view key) const {
  const auto it = data_.find(key);
  if (it == data_.end()) {
    return std::nullopt;
  }
  return *it;
}

void LocalStore::set(const std::string& key, nlohmann::json value) {
  // Adds the key or replaces its value; the store becomes dirty even when the new value equals the
  // old one.
  data_[key] = std::move(value);
  dirty_ = true;
}

bool LocalStore::remove(std::string_view key) {
  const auto it = data_.find(key);
  if (it == data_.end()) {
    return false;
  }
  data_.erase(it);
  dirty_ = true;
  return true;
}

void LocalStore::clear() {
  // Clearing an already empty store is no change, so it causes no write.
  if (!data_.empty()) {
    dirty_ = true;
  }
  data_ = nlohmann::json::object();
}

// Leaves dirty_ false on every path, so merely opening a store doesn't make flush() write a file.
void LocalStore::load() {
  std::error_code ec;
  // A temporary file left by a write that never finished is not part of the store.
  std::filesystem::remove(withSuffix(path_, ".tmp"), ec);

  if (!std::filesystem::exists(path_, ec)) {
    return;
  }
  std::string problem;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec) {
    problem = "cannot read its size (" + ec.message() + ")";
  } else if (size > kMaxStoreBytes) {
    problem = "it is " + std::to_string(size) + " bytes, more than a store can be";
  } else {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
      problem = "cannot read it";
    } else {
      try {
        // The parser keeps its nesting on the heap; reading stops at the first container deeper
        // than a store may go, so nothing that deep is ever built.
        const auto withinDepth = [](int depth, nlohmann::json::parse_event_t event,
                                    nlohmann::json&) {
          const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                             event == nlohmann::json::parse_event_t::array_start;
          // The outermost container arrives with depth 0, so the 64th nested one has depth 63 and
          // passes, while the 65th has depth 64 and ends the parse.
          if (opens && depth >= MAX_DEPTH) {
            throw TooDeep{};
          }
          return true;
        };
        auto parsed = nlohmann::json::parse(text.str(), withinDepth);
        if (parsed.is_object()) {
          data_ = std::move(parsed);
          return;
        }
        problem = std::string("it holds a JSON ") + parsed.type_name() + ", not an object";
      } catch (const TooDeep&) {
        problem = "its values nest deeper than " + std::to_string(MAX_DEPTH) + " levels";
      } catch (const nlohmann::json::exception& e) {
        problem = std::string("it is not valid JSON (") + e.what() + ")";
      }
    }
  }

  // Keep the bad file for a look later, out of the way of the next start.
  const auto aside = withSuffix(path_, ".corrupt");
  // An earlier .corrupt file of the same store is replaced. If the rename fails, the bad file
  // stays in place until a later successful flush() renames a new one over it.
  std::filesystem::rename(path_, aside, ec);
  debug_.write("local store '" + name_ + "': " + path_.string() + " is unusable: " + problem +
               (ec ? "; starting with an empty store"
                   : "; moved to " + aside.string() + ", starting with an empty store"));
  data_ = nlohmann::json::object();
}

bool LocalStore::flush(std::string* error) {
  if (!dirty_) {
    return true;
  }
  std::string why;
  // With the replace handler, invalid UTF-8 in a string becomes U+FFFD; the default handler would
  // throw out of flush().
  const std::string text =
      data_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (writeAtomically(text, why)) {
    dirty_ = false;
    return true;
  }
  debug_.write("local store '" + name_ + "': not saved: " + why);
  if (error) {
    *error = why;
  }
  return false;
}

bool LocalStore::writeAtomically(const std::string& text, std::string& error) const {
  const auto folder = path_.parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }

  const auto temp = withSuffix(path_, ".tmp");
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    error = errnoText("cannot create", temp);
    return false;
  }
  // The chain stops at the first failure, so errno still belongs to that step. fflush must precede
  // fsync, because fsync can't see bytes still held in the stdio buffer.
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = ok && std::fflush(file) == 0;
  ok = ok && ::fsync(::fileno(file)) == 0;
  if (!ok) {
    error = errnoText("cannot write", temp);
  }
  // Closes the file even after a failed write, but keeps the earlier error text in that case.
  if (std::fclose(file) != 0 && ok) {
    error = errnoText("cannot close", temp);
    ok = false;
  }
  // Renaming comes only after a successful sync and close; otherwise a crash could leave the real
  // name pointing at incomplete data.
  if (ok && std::rename(temp.c_str(), path_.c_str()) != 0) {
    error = errnoText("cannot rename over", path_);
    ok = false;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  syncFolder(folder);
  return true;
}

LocalStores::LocalStores(std::filesystem::path dataDir, DebugOutput& debug)
    : dataDir_(std::move(dataDir)), debug_(debug) {}

LocalStores::~LocalStores() {
  flushAll();
}

bool LocalStores::isValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) {
    return false;
  }
  // Dots and slashes are refused, so a name such as "../x" can't form a path out of the folder.
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) {
      return false;
    }
  }
  return true;
}

LocalStore* LocalStores::store(std::string_view name, std::string* error) {
  // Only names that passed the check below are ever inserted, so a hit needs no second validation.
  if (const auto it = stores_.find(name); it != stores_.end()) {
    return it->second.get();
  }
  if (!isValidName(name)) {
    const std::string why = "invalid local store name \"" + std::string(name.substr(0, 80)) +
                            "\": use 1 to 64 letters, digits, '_' or '-'";
    debug_.write(why);
    if (error) {
      *error = why;
    }
    return nullptr;
  }
  std::string key(name);
  // The constructor is private and open to this class as a friend; std::make_unique couldn't call
  // it.
  auto store = std::unique_ptr<LocalStore>(new LocalStore(key, dataDir_ / (key + ".json"), debug_));
  store->load();
  // The map owns the store through a pointer, so the returned address stays the same as more
  // stores are added.
  return stores_.emplace(std::move(key), std::move(store)).first->second.get();
}

bool LocalStores::flushAll() {
  bool ok = true;
  for (auto& [name, store] : stores_) {
    // flush() stands left of && so that one failed store doesn't keep the remaining ones from
    // being written.
    ok = store->flush() && ok;
  }
  return ok;
}

}  // namespace quintara::runtime
