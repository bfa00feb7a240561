/*
 * Turns plain test values into protobuf frames such as a server sends, one frame per call. Each
 * builder fills a single body through its mutable accessors and returns the frame by value; users,
 * rooms, buddies and typed objects pass through net::codec on the way. paramsOf goes in the
 * opposite direction, from a frame to its params. The functions share no state and send nothing
 * themselves.
 */
#include "WireFrames.h"

#include "net/Codec.h"

namespace quintara::test::frames {

wire::Frame handshakeResult(bool success, const std::string& error) {
  wire::Frame f;
  // Calling the mutable accessor is what selects the body, so body_case() is right even for a
  // refusal with an empty error.
  f.mutable_handshake_result()->set_success(success);
  f.mutable_handshake_result()->set_error_message(error);
  return f;
}

wire::Frame loginSuccess(const net::User& user, const net::TypedObject& data) {
  wire::Frame f;
  auto* r = f.mutable_login_result();
  r->set_success(true);
  net::codec::encode(user, r->mutable_user());
  net::codec::encode(data, r->mutable_data());
  return f;
}

wire::Frame loginFailure(const std::string& error) {
  wire::Frame f;
  f.mutable_login_result()->set_success(false);
  f.mutable_login_result()->set_error_message(error);
  return f;
}

wire::Frame roomJoined(const net::Room& room) {
  wire::Frame f;
  f.mutable_room_join_result()->set_success(true);
  net::codec::encode(room, f.mutable_room_join_result()->mutable_room());
  return f;
}

wire::Frame roomJoinFailure(const std::string& error) {
  wire::Frame f;
  f.mutable_room_join_result()->set_success(false);
  f.mutable_room_join_result()->set_error_message(error);
  return f;
}

wire::Frame roomCreateError(const std::string& error) {
  wire::Frame f;
  f.mutable_room_create_error()->set_error_message(error);
  return f;
}

wire::Frame userVariablesUpdate(const net::User& user, const std::vector<std::string>& changed) {
  wire::Frame f;
  auto* u = f.mutable_user_variables_update();
  net::codec::encode(user, u->mutable_user());
  for (const auto& name : changed)
    u->add_changed(name);
  return f;
}

wire::Frame extensionResponse(const std::string& command, const net::TypedObject& params) {
  wire::Frame f;
  f.mutable_extension_response()->set_command(command);
  net::codec::encode(params, f.mutable_extension_response()->mutable_params());
  return f;
}

wire::Frame buddyListInit(const std::vector<net::Buddy>& buddies) {
  wire::Frame f;
  auto* init = f.mutable_buddy_list_init();
  // add_buddies() appends an element and encode fills it in place, which keeps the order; an empty
  // list still leaves a buddy_list_init body.
  for (const auto& b : buddies)
    net::codec::encode(b, init->add_buddies());
  return f;
}

wire::Frame buddyUpdate(const net::Buddy& buddy, bool removed) {
  wire::Frame f;
  net::codec::encode(buddy, f.mutable_buddy_update()->mutable_buddy());
  f.mutable_buddy_update()->set_removed(removed);
  return f;
}

net::TypedObject paramsOf(const wire::Frame& extensionRequest) {
  // A frame with another body reads as a default request, not as an error.
  return net::codec::decode(extensionRequest.extension_request().params())
      .value_or(net::TypedObject{});
}

}  // namespace quintara::test::frames
