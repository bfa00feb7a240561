// The client's local store loader: any bytes as the file of a store ("settingInfo", the one the
// game reads at every start). Loading either takes a JSON object or reports the file once and
// starts empty; the store it gives is an object whose values can be read, copied and written out.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/DebugOutput.h"
#include "runtime/LocalStore.h"

namespace {

using namespace quintara::runtime;

// A folder of the run's own, gone when the run ends.
struct Folder {
  Folder()
      : path(std::filesystem::temp_directory_path() /
             ("quintara-fuzz-store-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  const std::filesystem::path path;
};

const std::filesystem::path& folder() {
  static const Folder dir;
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = folder() / "settingInfo.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  DebugOutput debug;
  debug.setSink({});
  {
    LocalStores stores(folder(), debug);
    LocalStore* store = stores.store("settingInfo");
    if (store == nullptr || !store->data().is_object() || debug.lines().size() > 1) {
      std::abort();
    }
    for (const char* key :
         {"isSoundOn", "isMusicOn", "autoSpinMode", "autoSpinRoundValue", "autoSpinLoseValue"}) {
      if (const auto value = store->get(key)) {
        (void)value->dump();
      }
    }
    (void)store->data().dump();
  }
  std::error_code ignored;
  std::filesystem::remove(folder() / "settingInfo.json.corrupt", ignored);
  return 0;
}
