#pragma once
// One message between the instances of the server: what the receiving instance must send to its
// own players. It names players and variables rather than carrying their values, so that the
// receiver reads the state as it is in the shared database when it sends; only a room push
// travels whole. On the wire it is a MessagePack map:
//   {"from": instance id, "kind": "signedIn" | "variables" | "buddy" | "buddyList" | "room",
//    "user": id, "buddy": id, "removed": bool, "names": [variable names], "frame": binary}
// with only the keys its kind uses.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintara::server {

struct BusMessage {
  enum class Kind {
    SignedIn,   // `user` signed in on instance `from`: others close their connection of them
    Variables,  // send `names` of `user` to `user`
    Buddy,      // `user`'s buddy state changed: send it to their followers
    BuddyList,  // `user` followed (or, `removed`, unfollowed) `buddy`: send that to `user`
    Room,       // `frame` (encoded frames) to every player in the lobby
  };

  Kind kind = Kind::Variables;
  std::string from;
  std::int64_t user = 0;
  std::int64_t buddy = 0;
  bool removed = false;
  std::vector<std::string> names;
  std::string frame;

  static BusMessage signedIn(std::int64_t user);
  static BusMessage variables(std::int64_t user, std::vector<std::string> names);
  static BusMessage buddyState(std::int64_t user);
  static BusMessage buddyList(std::int64_t user, std::int64_t buddy, bool removed);
  static BusMessage room(std::string frame);

  std::string encode() const;
  // Nothing for bytes that are not a message of a known kind.
  static std::optional<BusMessage> decode(std::string_view bytes);

  bool operator==(const BusMessage&) const = default;
};

}  // namespace quintara::server
