/*
 * Builds the messages between server instances and turns them into MessagePack bytes and back. The
 * factories fill only the fields of their kind and leave `from` empty for the bus. encode and
 * decode share one table of kind names and must agree on the keys of each kind, since decode
 * refuses a message that lacks one.
 */
#include "server/bus/BusMessage.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace quintara::server {

namespace {

using Kind = BusMessage::Kind;

// Both directions read this table. A new kind needs an entry here and a case in encode and decode;
// without the entry its name would be empty and decode would refuse it.
constexpr std::array<std::pair<Kind, std::string_view>, 5> kKinds = {{
    {Kind::SignedIn, "signedIn"},
    {Kind::Variables, "variables"},
    {Kind::Buddy, "buddy"},
    {Kind::BuddyList, "buddyList"},
    {Kind::Room, "room"},
}};

std::string_view nameOf(Kind kind) {
  for (const auto& [k, name] : kKinds) {
    if (k == kind) {
      return name;
    }
  }
  return {};
}

// Nothing for an unknown name, so a message of a kind that this instance does not know is refused
// as a whole.
std::optional<Kind> kindNamed(std::string_view name) {
  for (const auto& [k, n] : kKinds) {
    if (n == name) {
      return k;
    }
  }
  return std::nullopt;
}

}  // namespace

BusMessage BusMessage::signedIn(std::int64_t user) {
  BusMessage m;
  m.kind = Kind::SignedIn;
  m.user = user;
  return m;
}

BusMessage BusMessage::variables(std::int64_t user, std::vector<std::string> names) {
  BusMessage m;
  m.kind = Kind::Variables;
  m.user = user;
  m.names = std::move(names);
  return m;
}

BusMessage BusMessage::buddyState(std::int64_t user) {
  BusMessage m;
  m.kind = Kind::Buddy;
  m.user = user;
  return m;
}

BusMessage BusMessage::buddyList(std::int64_t user, std::int64_t buddy, bool removed) {
  BusMessage m;
  m.kind = Kind::BuddyList;
  m.user = user;
  m.buddy = buddy;
  m.removed = removed;
  return m;
}

BusMessage BusMessage::room(std::string frame) {
  BusMessage m;
  m.kind = Kind::Room;
  m.frame = std::move(frame);
  return m;
}

std::string BusMessage::encode() const {
  // These three keys go out for every kind, because decode demands them; a room message sends user
  // 0.
  nlohmann::json json = {{"from", from}, {"kind", nameOf(kind)}, {"user", user}};
  switch (kind) {
    case Kind::Variables:
      json["names"] = names;
      break;
    case Kind::BuddyList:
      json["buddy"] = buddy;
      json["removed"] = removed;
      break;
    case Kind::Room:
      // Sent as binary because frame bytes need not be valid UTF-8, and decode accepts only the
      // binary type here.
      json["frame"] = nlohmann::json::binary(std::vector<std::uint8_t>(frame.begin(), frame.end()));
      break;
    case Kind::SignedIn:
    case Kind::Buddy:
      break;
  }
  const auto bytes = nlohmann::json::to_msgpack(json);
  return std::string(bytes.begin(), bytes.end());
}

std::optional<BusMessage> BusMessage::decode(std::string_view bytes) {
  // The flags ask for the whole input to be consumed and for no exceptions. Malformed or trailing
  // bytes give a discarded value, which the object test below turns away.
  const auto json = nlohmann::json::from_msgpack(bytes.begin(), bytes.end(), true, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  // Points into `json`, so the result is good only as long as that lives; null when the key is
  // missing or not a string.
  const auto text = [&](const char* key) -> const std::string* {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const auto* from = text("from");
  const auto* kindName = text("kind");
  const auto user = json.find("user");
  if (from == nullptr || kindName == nullptr || user == json.end() || !user->is_number_integer()) {
    return std::nullopt;
  }
  const auto kind = kindNamed(*kindName);
  if (!kind) {
    return std::nullopt;
  }
  BusMessage message;
  message.kind = kind.value_or(Kind::Variables);
  message.from = *from;
  message.user = user->get<std::int64_t>();
  switch (message.kind) {
    case Kind::Variables: {
      const auto names = json.find("names");
      if (names == json.end() || !names->is_array()) {
        return std::nullopt;
      }
      // One entry that is not a string refuses the whole message rather than dropping that name.
      for (const auto& name : *names) {
        if (!name.is_string()) {
          return std::nullopt;
        }
        message.names.push_back(name.get<std::string>());
      }
      break;
    }
    case Kind::BuddyList: {
      const auto buddy = json.find("buddy");
      const auto removed = json.find("removed");
      // Both keys are required: a missing "removed" is not read as false, which would turn an
      // unfollow into a follow.
      if (buddy == json.end() || !buddy->is_number_integer() || removed == json.end() ||
          !removed->is_boolean()) {
        return std::nullopt;
      }
      message.buddy = buddy->get<std::int64_t>();
      message.removed = removed->get<bool>();
      break;
    }
    case Kind::Room: {
      const auto frame = json.find("frame");
      if (frame == json.end() || !frame->is_binary()) {
        return std::nullopt;
      }
      const auto& binary = frame->get_binary();
      message.frame.assign(binary.begin(), binary.end());
      break;
    }
    case Kind::SignedIn:
    case Kind::Buddy:
      break;
  }
  return message;
}

}  // namespace quintara::server
