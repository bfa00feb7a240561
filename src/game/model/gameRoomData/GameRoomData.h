#pragma once
// Room identifiers as the game keeps them; 0 and 0 once the lobby is joined. Never on the wire.

namespace quintara::game {

struct GameRoomData {
  int zoneId = -1;
  int roomId = -1;
};

}  // namespace quintara::game
