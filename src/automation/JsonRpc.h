#pragma once
// Framing of newline-delimited JSON-RPC 2.0: one request object per line in, one response object
// per line out. Responses are single-line JSON (strings escaped) ending in '\n'.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "automation/RpcError.h"

namespace quintara::automation {

struct Request {
  nlohmann::json id;   // string, number or null
  bool hasId = false;  // false: a notification, which gets no response
  std::string method;
  nlohmann::json params;  // always an object (absent params: empty object)
};

// A request that cannot be run, with the id to answer it under (null when unknown).
struct RejectedRequest {
  nlohmann::json id;
  RpcError error;
};

class JsonRpc {
 public:
  static std::variant<Request, RejectedRequest> parse(std::string_view line);
  static std::string result(const nlohmann::json& id, const nlohmann::json& result);
  static std::string error(const nlohmann::json& id, const RpcError& error);
};

}  // namespace quintara::automation
