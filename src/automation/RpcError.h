#pragma once
// An error answer of the automation protocol: a JSON-RPC error code, its fixed message and
// optional details. Method handlers throw it; the server turns it into the error line.

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quintara::automation {

namespace rpc {
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int INTERNAL_ERROR = -32603;
constexpr int NO_SUCH_NODE = -32000;
constexpr int TIMEOUT = -32001;
constexpr int CLIENT_CONNECTED = -32002;
}  // namespace rpc

class RpcError : public std::runtime_error {
 public:
  RpcError(int code, const std::string& message, nlohmann::json data = nullptr)
      : std::runtime_error(message), code_(code), data_(std::move(data)) {}

  static RpcError badParams(const std::string& why) {
    return RpcError(rpc::INVALID_PARAMS, "invalid params: " + why);
  }
  static RpcError noSuchNode(const std::string& path) {
    return RpcError(rpc::NO_SUCH_NODE, "no such node", {{"path", path}});
  }

  int code() const { return code_; }
  const nlohmann::json& data() const { return data_; }

 private:
  int code_;
  nlohmann::json data_;
};

}  // namespace quintara::automation
