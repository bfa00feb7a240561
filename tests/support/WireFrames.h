#pragma once
// Builders of server-to-client frames for tests and scripted peers.

#include <cstdint>
#include <string>
#include <vector>

#include "net/Entities.h"
#include "net/TypedObject.h"
#include "quintara.pb.h"

namespace quintara::test::frames {

wire::Frame handshakeResult(bool success, const std::string& error = {});
wire::Frame loginSuccess(const net::User& user, const net::TypedObject& data = {});
wire::Frame loginFailure(const std::string& error);
wire::Frame roomJoined(const net::Room& room);
wire::Frame roomJoinFailure(const std::string& error);
wire::Frame roomCreateError(const std::string& error);
wire::Frame userVariablesUpdate(const net::User& user, const std::vector<std::string>& changed);
wire::Frame extensionResponse(const std::string& command, const net::TypedObject& params = {});
wire::Frame buddyListInit(const std::vector<net::Buddy>& buddies);
wire::Frame buddyUpdate(const net::Buddy& buddy, bool removed = false);

// The decoded params of a received ExtensionRequest (empty object when malformed).
net::TypedObject paramsOf(const wire::Frame& extensionRequest);

}  // namespace quintara::test::frames
