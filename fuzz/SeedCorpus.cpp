// Writes the seed corpora of the fuzz targets into <folder>/<target>/ from the messages the game
// really exchanges: `fuzz_seeds fuzz/corpus`. The files are committed; run it again after a
// change of the messages.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "net/Codec.h"
#include "net/Framing.h"

namespace {

using namespace quintara;
namespace fs = std::filesystem;

// Each seed becomes one file at folder/target/name. The target's folder is made on demand, and a
// file of the same name is replaced, so a second run refreshes the corpus. Files whose seeds are
// no longer generated stay behind.
void write(const fs::path& folder, const std::string& target, const std::string& name,
           const std::string& bytes) {
  fs::create_directories(folder / target);
  // Binary mode keeps a 0x0A byte inside a frame from being turned into a line ending on platforms
  // that translate text. The temporary stream is flushed and closed at the end of the statement.
  std::ofstream(folder / target / name, std::ios::binary) << bytes;
}

// The result of encodeFrame is dereferenced at once, so the frame must be one that it can encode.
std::string framed(const wire::Frame& frame) {
  return *net::encodeFrame(frame);
}

// Shared by the login data, the user's variables and the buddies, so these seeds carry the same
// values. It mixes longs and ints on purpose of coverage: both number types appear in one small
// object.
net::TypedObject gameInfo() {
  return net::TypedObject()
      .putLong("chips", 100000)
      .putInt("dailyTicket", 0)
      .putInt("friendTicket", 0)
      .putLong("biggestWon", 5000)
      .putInt("jackpots", 1);
}

net::TypedObject userInfo() {
  return net::TypedObject()
      .putString("displayName", "Guest")
      .putString("avatar", "http://127.0.0.1:8080/TallisService/images/ava1.jpg")
      .putLong("loggedIn", 1700000000000)
      .putLong("loggedOut", 0)
      .putIntArray("wishList", {1, 2});
}

// The variables are whole objects wrapped as values, which makes a decoder go down through a
// variable into a nested object.
net::User user() {
  return {7,
          "7",
          {{"userInfo", net::Value::ofObject(userInfo())},
           {"gameInfo", net::Value::ofObject(gameInfo())}}};
}

// The richest object of the corpus: nested objects, arrays of objects, an array of int arrays, a
// bool, a double and a null all meet in one seed, so that mutations of it reach many value types.
net::TypedObject spinAnswer() {
  net::ObjectArray payLines;
  payLines.push_back(net::TypedObject().putInt("line", 3).putIntArray("matched", {0, 1, 2}));
  net::ObjectArray bonus;
  bonus.push_back(net::TypedObject().putString("gameId", "qa").putInt("times", 2));
  net::TypedObject result;
  // The slots are five inner arrays of three ints each. Together with the two object arrays they
  // give the decoder repeated elements as well as single fields.
  result.putIntArrays("slots", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 1, 1}, {2, 2, 2}})
      .putObjectArray("payLines", payLines)
      .putLong("winChips", 250)
      .putBool("isWinJackpot", false)
      .putInt("freeSpins", 0)
      .putObjectArray("bonusGames", bonus);
  net::TypedObject userSlots;
  userSlots.putInt("bet", 10)
      .putIntArray("lines", {0, 1, 2})
      .putString("autoOption", "")
      .putInt("autoValue", 0)
      .putInt("freeSpins", 0);
  return net::TypedObject()
      .putBool("success", true)
      .putObject("spinResult", result)
      .putObject("userSlots", userSlots)
      .putDouble("ratio", 0.5)
      .putNull("nothing");
}

// Pairs of a seed name and its frame, used for two targets. The names become file names, so they
// must be unique: a duplicate would overwrite the earlier seed. The order counts too, since the
// callers also join all frames into one stream that begins with the login result.
std::vector<std::pair<std::string, wire::Frame>> serverFrames() {
  std::vector<std::pair<std::string, wire::Frame>> frames;
  wire::Frame login;
  login.mutable_login_result()->set_success(true);
  net::codec::encode(user(), login.mutable_login_result()->mutable_user());
  net::codec::encode(net::TypedObject()
                         .putInt("isNewAccount", 1)
                         .putObject("gameInfo", gameInfo())
                         .putObject("userInfo", userInfo()),
                     login.mutable_login_result()->mutable_data());
  frames.emplace_back("login_result", login);

  wire::Frame variables;
  net::codec::encode(user(), variables.mutable_user_variables_update()->mutable_user());
  // Only "gameInfo" is listed as changed although the user carries "userInfo" as well, so the list
  // and the variables sent differ.
  variables.mutable_user_variables_update()->add_changed("gameInfo");
  frames.emplace_back("user_variables", variables);

  wire::Frame room;
  room.mutable_room_join_result()->set_success(true);
  room.mutable_room_join_result()->mutable_room()->set_id(1);
  room.mutable_room_join_result()->mutable_room()->set_name("QXRoom");
  frames.emplace_back("room_joined", room);

  wire::Frame buddies;
  // Gives the buddies "10", "11" and "12", with the flag true, false and true.
  for (int i = 0; i < 3; ++i) {
    net::codec::encode(
        net::Buddy{
            std::to_string(10 + i), i % 2 == 0, {{"gameInfo", net::Value::ofObject(gameInfo())}}},
        buddies.mutable_buddy_list_init()->add_buddies());
  }
  frames.emplace_back("buddy_list", buddies);

  wire::Frame buddy;
  // Buddy "11" is already in the list above, there with a false flag and "gameInfo". In the joined
  // stream this frame therefore changes a known buddy instead of naming a new one.
  net::codec::encode(net::Buddy{"11", true, {{"userInfo", net::Value::ofObject(userInfo())}}},
                     buddy.mutable_buddy_update()->mutable_buddy());
  frames.emplace_back("buddy_update", buddy);

  wire::Frame spin;
  spin.mutable_extension_response()->set_command("spin");
  net::codec::encode(spinAnswer(), spin.mutable_extension_response()->mutable_params());
  frames.emplace_back("spin_answer", spin);

  wire::Frame refused;
  refused.mutable_extension_response()->set_command("sendGift");
  net::codec::encode(
      net::TypedObject().putBool("success", false).putString("errorMessage", "Not now"),
      refused.mutable_extension_response()->mutable_params());
  frames.emplace_back("refused_answer", refused);
  return frames;
}

// The command goes both into the request's own field and into the params. The params are taken by
// value, so adding the key leaves the caller's object as it was. The room id 1 is the one the
// room_joined seed hands out.
wire::Frame request(const std::string& command, net::TypedObject params) {
  params.putString("command", command);
  wire::Frame frame;
  frame.mutable_extension_request()->set_command(command);
  frame.mutable_extension_request()->set_room_id(1);
  net::codec::encode(params, frame.mutable_extension_request()->mutable_params());
  return frame;
}

net::TypedObject spinParams() {
  return net::TypedObject()
      .putInt("slotsId", 1)
      .putIntArray("lines", {0, 1, 2, 3, 4})
      .putInt("bet", 10)
      .putString("autoOption", "")
      .putInt("autoValue", 0);
}

// Each seed of this target is one leading byte followed by a stream of frames. That byte is not
// part of any frame, so it has to stay in front when a seed is added.
void frameSeeds(const fs::path& folder) {
  std::string all;
  for (const auto& [name, frame] : serverFrames()) {
    write(folder, "frames", name, std::string(1, '\x05') + framed(frame));
    // Frames are joined without a separator; a reader finds each boundary from the framing alone.
    all += framed(frame);
  }
  // The client's side of a connection in the order of a real one: handshake, login request, then a
  // spin.
  wire::Frame hello;
  hello.mutable_handshake()->set_protocol("quintara/1");
  hello.mutable_handshake()->set_client_version("desktop 0.1");
  wire::Frame login;
  login.mutable_login_request()->set_zone("QXZone");
  net::codec::encode(net::TypedObject()
                         .putString("deviceId", std::string(32, 'a'))
                         .putString("avatar", "")
                         .putString("displayName", "Guest")
                         .putString("userName", "Guest")
                         .putString("email", "")
                         .putInt("accountType", 2)
                         .putString("platformId", "AND")
                         .putString("providerId", "VLS"),
                     login.mutable_login_request()->mutable_params());
  // The (count, character) constructor matters for '\x00': it makes a string of one zero byte,
  // whereas the literal "\x00" would be read as a C string and give no byte at all.
  write(folder, "frames", "client_session",
        std::string(1, '\x00') + framed(hello) + framed(login) +
            framed(request("spin", spinParams())));
  write(folder, "frames", "all_in_pieces", std::string(1, '\x01') + all);
  // A header that announces no payload, with nothing after it: the smallest input in which a frame
  // is complete but empty.
  write(folder, "frames", "zero_length", std::string(1, '\x00') + net::frameHeader(0));
}

// Uses the server's frames only, as this target plays the receiving client. Each is written alone
// and then all together, so that state left by one frame can meet the next.
void sessionSeeds(const fs::path& folder) {
  std::string all;
  for (const auto& [name, frame] : serverFrames()) {
    write(folder, "session", name, std::string(1, '\x03') + framed(frame));
    all += framed(frame);
  }
  write(folder, "session", "a_whole_sign_in", std::string(1, '\x00') + all);
}

// Plain text without a leading byte or line end. The requests vary the id between number, string,
// null and none, and the params between object, array and none. The last two are a wrong protocol
// version and JSON that is cut off.
void automationSeeds(const fs::path& folder) {
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"hello", R"({"jsonrpc":"2.0","id":1,"method":"hello","params":{"protocol":1}})"},
      {"tap", R"({"jsonrpc":"2.0","id":"t","method":"tap","params":{"path":"lobby/playButton"}})"},
      {"press", R"({"jsonrpc":"2.0","id":2,"method":"press","params":{"x":10.5,"y":20}})"},
      {"advance", R"({"jsonrpc":"2.0","id":3,"method":"advance","params":{"ms":1000}})"},
      {"key", R"({"jsonrpc":"2.0","id":4,"method":"key","params":{"key":"Enter"}})"},
      {"notification", R"({"jsonrpc":"2.0","method":"quit"})"},
      {"no_params", R"({"jsonrpc":"2.0","id":null,"method":"screen"})"},
      {"bad_version", R"({"jsonrpc":"1.0","id":5,"method":"find","params":[]})"},
      {"not_json", "{\"jsonrpc\":"},
  };
  for (const auto& [name, line] : lines) {
    write(folder, "automation", name, line);
  }
}

// Two well-formed stores come first. The others fail in different places: a deep array where the
// settings hold a boolean, an array at the top level, a file without content, and a literal cut
// short.
void localStoreSeeds(const fs::path& folder) {
  write(folder, "local_store", "settings",
        R"({"isSoundOn":true,"isMusicOn":false,"autoSpinMode":1,"autoSpinRoundValue":50,)"
        R"("autoSpinLoseValue":10000})");
  write(folder, "local_store", "device", R"({"deviceId":"0123456789abcdef0123456789abcdef"})");
  write(folder, "local_store", "nested", R"({"isSoundOn":[[[{"a":[1,2,{"b":null}]}]]]})");
  write(folder, "local_store", "not_an_object", "[1,2,3]");
  write(folder, "local_store", "empty", "");
  write(folder, "local_store", "broken", R"({"isSoundOn":tru)");
}

// Letters, digits, '-', '_' and '.' stay; every other byte becomes '%' and two upper-case hex
// digits. For '=' (0x3D) the high half is 3 and the low half 13, which gives "%3D".
std::string percentEncoded(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // The bytes are read as unsigned because a negative char is not a valid argument for isalnum and
  // would index kHex below its start.
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The same signed data is written bare and inside a form, so both the JSON and the form parsing
// get a valid start. The two_orders seed varies purchaseState and developerPayload between its
// orders.
void purchaseSeeds(const fs::path& folder) {
  const std::string data =
      R"({"nonce":1,"orders":[{"notificationId":"n-1","orderId":"GPA.1","packageName":)"
      R"("com.quintara","productId":"qx.chips.50k","purchaseTime":1700000000000,)"
      R"("purchaseState":0,"developerPayload":"42"}]})";
  write(folder, "purchase", "signed_data", data);
  write(folder, "purchase", "two_orders",
        R"({"nonce":2,"orders":[{"notificationId":"a","orderId":"A","packageName":"p",)"
        R"("productId":"qx.chips.5m","purchaseTime":1,"purchaseState":1,"developerPayload":"42"},)"
        R"({"notificationId":"b","orderId":"B","packageName":"p","productId":"x",)"
        R"("purchaseTime":2,"purchaseState":0,"developerPayload":"41"}]})");
  // The signature has the shape of 64 bytes in base64: 86 characters and "==" make 88, or 22
  // groups of 4. The padding is sent as "%3D%3D", so it cannot be taken for a form separator.
  write(folder, "purchase", "form",
        "signedData=" + percentEncoded(data) +
            "&signature=" + percentEncoded(std::string(86, 'A') + "=="));
  write(folder, "purchase", "not_json", "nonce=1&orders");
}

void dispatchSeeds(const fs::path& folder) {
  // The database of the dispatch target holds players 1 (the one signed in) and 2.
  const auto text = [](const char* key, const char* value) {
    return net::TypedObject().putString(key, value);
  };
  // Each seed is a conversation, and the order within it matters: a machine is started before the
  // spins and stopped after them, and a friend is added before the gift and removed last. Ids of
  // players travel as strings, ids of messages as ints.
  const std::vector<std::pair<std::string, std::vector<wire::Frame>>> seeds = {
      {"machine",
       {request("getSlotsInfo", net::TypedObject().putInt("slotsId", 2)),
        request("startGame", net::TypedObject().putInt("slotsId", 2)),
        request("spin", spinParams()), request("spin", spinParams()), request("stopGame", {})}},
      {"bonus",
       {request("spin", spinParams()),
        request("startBonusGame", net::TypedObject().putInt("slotsId", 1)),
        request("finishBonusGame",
                net::TypedObject().putString("gameId", "qa").putLong("winChips", 50)),
        request("finishBonusGame",
                net::TypedObject().putString("gameId", "pg").putLong("winChips", 0))}},
      {"social",
       {request("addFriend", text("friendId", "2")), request("sendGift", text("friendId", "2")),
        request("getMessages", {}), request("getProfile", text("playerId", "2")),
        request("acceptGift", net::TypedObject().putInt("id", 1)),
        request("deleteMessage", net::TypedObject().putInt("id", 1)),
        request("removeFriend", text("friendId", "2"))}},
      {"profile",
       {request("changeProfile",
                net::TypedObject()
                    .putString("avatar", "http://127.0.0.1:8080/TallisService/images/ava2.jpg")
                    .putString("displayName", "New name")),
        request("getStore", {}), request("refreshProfile", {})}},
  };
  for (const auto& [name, frames] : seeds) {
    std::string bytes;
    for (const wire::Frame& frame : frames) {
      // All requests of a conversation go into one file, without a leading byte, so they run
      // against the state that the earlier ones left.
      bytes += framed(frame);
    }
    write(folder, "dispatch", name, bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. Anything else prints the usage and ends with status 2 before
  // a file is written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const fs::path folder = argv[1];
  frameSeeds(folder);
  sessionSeeds(folder);
  automationSeeds(folder);
  localStoreSeeds(folder);
  purchaseSeeds(folder);
  dispatchSeeds(folder);
  return 0;
}
