// The automation port's JSON-RPC parser and its parameters: a line of any bytes is either a
// request or a rejection with an error to answer, the answer is one line of JSON, and every
// getter of Params either returns a value of its contract or throws RpcError.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "automation/JsonRpc.h"
#include "automation/Params.h"
#include "automation/RpcError.h"

namespace {

using namespace quintara::automation;

void checkLine(const std::string& line) {
  if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1 ||
      !nlohmann::json::accept(line)) {
    std::abort();
  }
}

template <class F>
void tryGetter(F get) {
  try {
    get();
  } catch (const RpcError&) {
  }
}

void readParams(const nlohmann::json& json) {
  const Params params(json);
  for (const char* key : {"path", "name", "text", "x", "y", "count", "value", "ms", "id"}) {
    params.has(key);
    tryGetter([&] { params.string(key); });
    tryGetter([&] { params.optionalString(key); });
    tryGetter([&] {
      const long long v = params.whole(key, -1000, 1000);
      if (v < -1000 || v > 1000) {
        std::abort();
      }
    });
    tryGetter([&] { params.optionalWhole(key, 0, 1LL << 53); });
    tryGetter([&] { params.optionalBool(key, false); });
    tryGetter([&] {
      if (!std::isfinite(params.number(key))) {
        std::abort();
      }
    });
  }
  tryGetter([&] { params.point(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto parsed = JsonRpc::parse(line);
  if (const auto* request = std::get_if<Request>(&parsed)) {
    if (!request->params.is_object()) {
      std::abort();
    }
    readParams(request->params);
    checkLine(JsonRpc::result(request->id, request->params));
  } else {
    const auto& rejected = std::get<RejectedRequest>(parsed);
    checkLine(JsonRpc::error(rejected.id, rejected.error));
  }
  return 0;
}
