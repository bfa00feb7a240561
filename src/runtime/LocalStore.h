#pragma once
// Named local stores that survive restarts: one JSON object per store in
// <dataDir>/<name>.json. Changes stay in memory until flush(), which writes the whole store
// atomically (temporary file in the same folder, synced, then renamed over the old file), so a
// crash leaves either the old or the new store, never a part of one. A store file that cannot be
// read safely as a JSON object (not JSON, not an object, too large or nested deeper than
// MAX_DEPTH) is reported once on the debug output, kept aside as <name>.json.corrupt and replaced
// by an empty store. Event thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quintara::runtime {

class DebugOutput;

class LocalStore {
 public:
  // How deep containers may nest in a store, its own object counting as one. Stores hold a few
  // flat settings; a deeper file is not one of ours, and refusing it at load keeps every copy and
  // print of a store's values (recursive in the JSON library) from running out of stack.
  static constexpr int MAX_DEPTH = 64;

  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }

  bool has(std::string_view key) const;
  // A copy of the value under the key, or none.
  std::optional<nlohmann::json> get(std::string_view key) const;
  void set(const std::string& key, nlohmann::json value);
  // Returns whether the key was there.
  bool remove(std::string_view key);
  void clear();
  // Every key and value; always a JSON object.
  const nlohmann::json& data() const { return data_; }

  // Whether there are changes that flush() has not written yet.
  bool dirty() const { return dirty_; }
  // Writes the store if it changed. On failure the old file stays as it was, the store stays
  // dirty, and the reason goes to `error` and the debug output.
  bool flush(std::string* error = nullptr);

 private:
  friend class LocalStores;
  LocalStore(std::string name, std::filesystem::path path, DebugOutput& debug);
  void load();
  bool writeAtomically(const std::string& text, std::string& error) const;

  std::string name_;
  std::filesystem::path path_;
  DebugOutput& debug_;
  nlohmann::json data_ = nlohmann::json::object();
  bool dirty_ = false;
};

// The stores of one data folder, each loaded on first use. The debug output must outlive it.
class LocalStores {
 public:
  LocalStores(std::filesystem::path dataDir, DebugOutput& debug);
  // Flushes every changed store (failures go to the debug output).
  ~LocalStores();
  LocalStores(const LocalStores&) = delete;
  LocalStores& operator=(const LocalStores&) = delete;

  const std::filesystem::path& dataDir() const { return dataDir_; }

  // Store names are 1 to 64 of [A-Za-z0-9_-], so that a name always stays inside the data folder.
  static bool isValidName(std::string_view name);

  // The store of that name (owned here, valid as long as this object), or null for an invalid
  // name, with the reason in `error` and on the debug output.
  LocalStore* store(std::string_view name, std::string* error = nullptr);

  // Flushes every changed store; false if any failed.
  bool flushAll();

 private:
  std::filesystem::path dataDir_;
  DebugOutput& debug_;
  std::map<std::string, std::unique_ptr<LocalStore>, std::less<>> stores_;
};

}  // namespace quintara::runtime
