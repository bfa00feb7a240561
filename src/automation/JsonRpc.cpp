/*
 * Turns one line of text into a checked Request, or into a RejectedRequest holding the error to
 * send back, and builds the result and error lines. Malformed requests come back as values, not as
 * exceptions.
 */
#include "automation/JsonRpc.h"

namespace quintara::automation {

namespace {

// An indent of -1 writes the message on one line and newlines inside strings are escaped, so the
// "\n" added here is its sole line end.
std::string line(const nlohmann::json& message) {
  // Node names and texts come from the game; invalid UTF-8 is replaced rather than refused.
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

std::variant<Request, RejectedRequest> JsonRpc::parse(std::string_view text) {
  // The false turns parse exceptions off; broken text gives a discarded value instead.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (message.is_discarded()) {
    return RejectedRequest{nullptr, RpcError(rpc::PARSE_ERROR, "parse error")};
  }
  if (!message.is_object()) {
    return RejectedRequest{nullptr, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                             {{"reason", "a request is one JSON object"}})};
  }
  Request request;
  // The id is read first so that the later rejections can carry it; until then they go out under
  // null. An explicit null still counts as an id, so that request gets a response.
  if (const auto id = message.find("id"); id != message.end()) {
    if (!id->is_string() && !id->is_number() && !id->is_null()) {
      return RejectedRequest{nullptr, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                               {{"reason", "id must be a string or a number"}})};
    }
    request.id = *id;
    request.hasId = true;
  }
  const auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") {
    return RejectedRequest{request.id, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                                {{"reason", "jsonrpc must be \"2.0\""}})};
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    return RejectedRequest{request.id, RpcError(rpc::INVALID_REQUEST, "invalid request",
                                                {{"reason", "method must be a string"}})};
  }
  request.method = method->get<std::string>();
  const auto params = message.find("params");
  // Missing and null params both become an empty object, so handlers need no case for them.
  if (params == message.end() || params->is_null()) {
    request.params = nlohmann::json::object();
  } else if (params->is_object()) {
    request.params = std::move(*params);
  } else {
    return RejectedRequest{request.id, RpcError::badParams("params must be an object")};
  }
  return request;
}

std::string JsonRpc::result(const nlohmann::json& id, const nlohmann::json& result) {
  return line({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

std::string JsonRpc::error(const nlohmann::json& id, const RpcError& error) {
  nlohmann::json body{{"code", error.code()}, {"message", error.what()}};
  // Without details the "data" key is left out, not sent as null.
  if (!error.data().is_null()) {
    body["data"] = error.data();
  }
  return line({{"jsonrpc", "2.0"}, {"id", id}, {"error", std::move(body)}});
}

}  // namespace quintara::automation
