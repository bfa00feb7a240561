/*
 * Checks that LocalStores keeps named JSON stores as files in one data folder and survives bad
 * files, bad names and failed writes. Most cases change a store, flush it or let its owner be
 * destroyed, and then read the file directly or through a second LocalStores, which has nothing in
 * memory from the first. The fixture gives each test a fresh temporary folder and a silent
 * DebugOutput. The lines kept there show which problems were reported and how often.
 */
#include "runtime/LocalStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/DebugOutput.h"

namespace quintara::runtime {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons hold byte for byte; a file that cannot be opened gives empty
// text.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// {"isSoundOn": [[...[true]...]]}: a store whose containers nest `depth` deep, its own object
// counting as one.
std::string nestedStore(int depth) {
  // The object takes one level, so a depth of 3 gives {"isSoundOn": [[true]]}. The depth must be
  // at least 1, as a negative count would turn into a huge size here.
  const auto arrays = static_cast<std::size_t>(depth - 1);
  return "{\"isSoundOn\": " + std::string(arrays, '[') + "true" + std::string(arrays, ']') + "}";
}

class LocalStoreTest : public ::testing::Test {
 protected:
  // The null sink keeps expected complaints out of the test's output, while debug_ still keeps
  // them for the checks.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quintara-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    debug_.setSink(nullptr);
  }
  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so a failed cleanup does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The files of the data folder, by name.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to compare them with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  DebugOutput debug_;
};

TEST_F(LocalStoreTest, FlushWritesTheWholeStoreAndAnotherRunReadsIt) {
  {
    LocalStores stores(dir_, debug_);
    LocalStore* settings = stores.store("settingInfo");
    ASSERT_NE(settings, nullptr);
    settings->set("isSoundOn", false);
    settings->set("autoSpinMode", "spinXRound");
    settings->set("autoSpinRoundValue", 25);
    settings->set("nested", nlohmann::json{{"a", {1, 2, 3}}});
    EXPECT_TRUE(settings->dirty());
    ASSERT_TRUE(settings->flush());
    EXPECT_FALSE(settings->dirty());

    // The file is the whole store, and nothing else is left in the folder.
    EXPECT_EQ(nlohmann::json::parse(readFile(dir_ / "settingInfo.json")), settings->data());
    EXPECT_EQ(files(), std::vector<std::string>{"settingInfo.json"});
  }
  // The first stores are destroyed by now, so these values can only come from the file.
  LocalStores again(dir_, debug_);
  LocalStore* settings = again.store("settingInfo");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->get("isSoundOn"), nlohmann::json(false));
  EXPECT_EQ(settings->get("autoSpinMode"), nlohmann::json("spinXRound"));
  EXPECT_EQ(settings->get("autoSpinRoundValue"), nlohmann::json(25));
  EXPECT_EQ(settings->get("nested"), (nlohmann::json{{"a", {1, 2, 3}}}));
  // A key that was never set gives no value, and asking for it logs nothing, as the next check
  // shows.
  EXPECT_FALSE(settings->get("isMusicOn").has_value());
  EXPECT_TRUE(debug_.lines().empty());
}

TEST_F(LocalStoreTest, RemoveAndClearAreWrittenButAnUnchangedStoreWritesNothing) {
  LocalStores stores(dir_, debug_);
  LocalStore* store = stores.store("deviceInfo");
  // Flushing an untouched store counts as success although nothing is written.
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(files().empty());  // never changed: no file

  store->set("a", 1);
  store->set("b", 2);
  ASSERT_TRUE(store->flush());
  EXPECT_TRUE(store->remove("a"));
  // The return value tells whether the key was there, so a second removal gives false.
  EXPECT_FALSE(store->remove("a"));
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(nlohmann::json::parse(readFile(dir_ / "deviceInfo.json")), (nlohmann::json{{"b", 2}}));

  store->clear();
  ASSERT_TRUE(store->flush());
  // Clearing leaves a file with an empty object; it does not delete the file.
  EXPECT_EQ(nlohmann::json::parse(readFile(dir_ / "deviceInfo.json")), nlohmann::json::object());
}

TEST_F(LocalStoreTest, DestroyingTheStoresFlushesTheirChanges) {
  {
    LocalStores stores(dir_, debug_);
    stores.store("settingInfo")->set("isMusicOn", true);
  }
  // No flush was called above, so the content must come from the destructor at the end of the
  // block.
  EXPECT_EQ(nlohmann::json::parse(readFile(dir_ / "settingInfo.json")),
            (nlohmann::json{{"isMusicOn", true}}));
}

// A crash in the middle of a write leaves the temporary file behind, half written; the store
// itself must be the one of the last finished flush.
TEST_F(LocalStoreTest, AStaleTemporaryFileFromACrashLeavesTheOldStoreIntact) {
  {
    LocalStores stores(dir_, debug_);
    stores.store("settingInfo")->set("isSoundOn", true);
    ASSERT_TRUE(stores.flushAll());
  }
  const std::string before = readFile(dir_ / "settingInfo.json");
  // This name is the one the store's own writes use for their unfinished file.
  writeFile(dir_ / "settingInfo.json.tmp", "{\n  \"isSoundOn\": fal");

  LocalStores stores(dir_, debug_);
  LocalStore* settings = stores.store("settingInfo");
  EXPECT_EQ(settings->data(), (nlohmann::json{{"isSoundOn", true}}));
  EXPECT_EQ(readFile(dir_ / "settingInfo.json"), before);
  // The leftover file is passed over in silence, since the real store beside it is sound.
  EXPECT_TRUE(debug_.lines().empty());

  settings->set("isSoundOn", false);
  ASSERT_TRUE(settings->flush());
  // The next flush takes the leftover file away with it: only the store itself remains.
  EXPECT_EQ(files(), std::vector<std::string>{"settingInfo.json"});
  EXPECT_EQ(nlohmann::json::parse(readFile(dir_ / "settingInfo.json")),
            (nlohmann::json{{"isSoundOn", false}}));
}

TEST_F(LocalStoreTest, AnUnusableFileIsReportedOnceAndReplacedByAnEmptyStore) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"broken JSON", "{\"isSoundOn\": tru"},
      {"an array", "[1, 2, 3]"},
      {"a string", "\"settings\""},
      {"an empty file", ""},
      {"trailing garbage", "{\"a\": 1} }"},
      // Far deeper than any copy or print of it could recurse.
      {"nested 70,000 deep", nestedStore(70000)},
      {"nested one level too deep", nestedStore(LocalStore::MAX_DEPTH + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case so that the counts below start from zero.
    debug_.clear();
    writeFile(dir_ / "settingInfo.json", c.text);
    {
      LocalStores stores(dir_, debug_);
      LocalStore* settings = stores.store("settingInfo");
      ASSERT_NE(settings, nullptr);
      EXPECT_TRUE(settings->data().is_object());
      EXPECT_TRUE(settings->data().empty());
      // A second lookup gives the same object and does not read the file again, which is why one
      // report is expected and not two.
      EXPECT_EQ(stores.store("settingInfo"), settings);
      // Counted after both lookups, and once more after the next run, where the number must still
      // be 1.
      EXPECT_EQ(debug_.count("local store 'settingInfo'"), 1u);
      // The bad file is kept aside, byte for byte.
      EXPECT_EQ(readFile(dir_ / "settingInfo.json.corrupt"), c.text);

      // The replacement is an ordinary store: it takes changes and is written over the bad file's
      // name.
      settings->set("isSoundOn", false);
      ASSERT_TRUE(settings->flush());
    }
    // The next run finds a good store and reports nothing more.
    LocalStores next(dir_, debug_);
    EXPECT_EQ(next.store("settingInfo")->get("isSoundOn"), nlohmann::json(false));
    EXPECT_EQ(debug_.count("local store 'settingInfo'"), 1u);
  }
}

TEST_F(LocalStoreTest, AStoreNestedAsDeepAsAStoreMayGoIsKept) {
  // This is the deepest store accepted; the case above with one level more is refused, so together
  // they fix the limit exactly.
  writeFile(dir_ / "settingInfo.json", nestedStore(LocalStore::MAX_DEPTH));
  LocalStores stores(dir_, debug_);
  LocalStore* settings = stores.store("settingInfo");
  ASSERT_NE(settings, nullptr);
  auto value = settings->get("isSoundOn");
  ASSERT_TRUE(value.has_value());
  int arrays = 0;
  // Walks down through the first elements until it meets the innermost true. The store's own
  // object is one level, which leaves MAX_DEPTH - 1 arrays to count.
  for (const nlohmann::json* inner = &*value; inner->is_array(); inner = &inner->front()) {
    ++arrays;
  }
  EXPECT_EQ(arrays, LocalStore::MAX_DEPTH - 1);
  EXPECT_TRUE(debug_.lines().empty());
  EXPECT_FALSE(fs::exists(dir_ / "settingInfo.json.corrupt"));
}

TEST_F(LocalStoreTest, NamesThatCouldLeaveTheDataFolderAreRefused) {
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "-outside");
  // The name with a NUL is built with its length of 5, or the string would end at "nul" and be
  // valid. The last name has 65 characters, one more than the longest accepted below.
  const std::string refused[] = {"",
                                 "../evil",
                                 "a/b",
                                 "a.b",
                                 ".",
                                 "..",
                                 "with space",
                                 "\xC3\xBC",
                                 "tab\t",
                                 std::string("nul\0x", 5),
                                 std::string(65, 'a')};
  LocalStores stores(dir_, debug_);
  for (const auto& name : refused) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_EQ(stores.store(name, &error), nullptr);
    EXPECT_NE(error.find("invalid local store name"), std::string::npos);
  }
  // Every refusal is logged, so the count equals the number of names tried.
  EXPECT_EQ(debug_.count("invalid local store name"), std::size(refused));

  for (const std::string& name :
       {std::string("settingInfo"), std::string("device-Info_2"), std::string(64, 'z')}) {
    SCOPED_TRACE(name);
    LocalStore* store = stores.store(name);
    ASSERT_NE(store, nullptr);
    store->set("k", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(fs::exists(dir_ / (name + ".json")));
  }
  EXPECT_FALSE(fs::exists(outside));
  // Joined to the data folder without a check, "../evil" would have ended up here.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "evil.json"));
}

TEST_F(LocalStoreTest, AFailedFlushKeepsTheChangesAndSaysWhy) {
  // The data folder is itself a plain file, so nothing can be created beneath it and the flush has
  // to fail.
  const fs::path notAFolder = dir_ / "plain-file";
  writeFile(notAFolder, "x");
  LocalStores stores(notAFolder, debug_);
  LocalStore* store = stores.store("settingInfo");
  store->set("isSoundOn", true);

  std::string error;
  EXPECT_FALSE(store->flush(&error));
  EXPECT_FALSE(error.empty());
  // The store stays dirty after the failure, so the change is not taken for saved and a later
  // flush can try again.
  EXPECT_TRUE(store->dirty());
  EXPECT_EQ(store->get("isSoundOn"), nlohmann::json(true));
  EXPECT_EQ(debug_.count("local store 'settingInfo': not saved"), 1u);
  EXPECT_EQ(readFile(notAFolder), "x");
}

}  // namespace
}  // namespace quintara::runtime
