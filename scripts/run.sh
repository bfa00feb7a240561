#!/usr/bin/env bash
# `make run`: starts the reference server on loopback (when it is built) on free ports, then the
# game against it, in a window where there is a display. Without one the game runs headless: it
# signs in as a guest through its automation port, waits for the lobby with the balance the server
# holds, saves a screenshot of it as lobby.png in the build directory, says so, and quits. The
# client's settings (scripts/quintara-client.json) sign the social-network stand-in in as a seed
# account of the reference server. The server stops when this script ends.
set -euo pipefail

BUILD_DIR=${1:-build/ci}
CLIENT="$BUILD_DIR/src/app/quintara"
SERVER="$BUILD_DIR/src/app/quintara-server"
READY_WAIT_S=20

if [ ! -x "$CLIENT" ]; then
  echo "run: $CLIENT is not built (make build)" >&2
  exit 1
fi

# The user's data directory, as the client and the server compute it.
if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
  DATA_HOME="$XDG_DATA_HOME"
else
  DATA_HOME="${HOME:?HOME is not set}/.local/share"
fi
CLIENT_DATA="$DATA_HOME/quintara"
SERVER_DATA="$DATA_HOME/quintara-server"

WORK=$(mktemp -d)
SERVER_PID=""
CLIENT_PID=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  if [ -n "$CLIENT_PID" ] && kill -0 "$CLIENT_PID" 2>/dev/null; then
    kill "$CLIENT_PID" 2>/dev/null || true
    wait "$CLIENT_PID" 2>/dev/null || true
  fi
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits until `file` has a line matching `pattern` (or `pid` ends) and prints that line.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3 line
  for _ in $(seq $((READY_WAIT_S * 20))); do
    line=$(grep -m1 -E "$pattern" "$file" 2>/dev/null || true)
    if [ -n "$line" ]; then
      echo "$line"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

CLIENT_ARGS=(--data-dir "$CLIENT_DATA" --config "$(dirname "$0")/quintara-client.json")
if [ -x "$SERVER" ]; then
  mkdir -p "$SERVER_DATA"
  # The default server settings carry the seed accounts of the social-network stand-in.
  "$SERVER" --config "$(dirname "$0")/../server/quintara-server.json" --port 0 --http-port 0 \
    --data-dir "$SERVER_DATA" >"$WORK/server.out" &
  SERVER_PID=$!
  if ! READY=$(wait_for_line "$WORK/server.out" '^quintara-server ready ' "$SERVER_PID"); then
    echo "run: the server did not start" >&2
    exit 1
  fi
  GAME=$(sed -E 's/.* game=([^ ]+).*/\1/' <<<"$READY")
  HTTP=$(sed -E 's/.* http=([^ ]+).*/\1/' <<<"$READY")
  echo "run: server at game=$GAME http=$HTTP (data in $SERVER_DATA)"
  CLIENT_ARGS+=(--server "$GAME" --http "http://$HTTP")
else
  echo "run: $SERVER is not built; the client runs without a server"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$CLIENT" "${CLIENT_ARGS[@]}" &
  CLIENT_PID=$!
  STATUS=0
  wait "$CLIENT_PID" || STATUS=$?
  CLIENT_PID=""
  exit $STATUS
fi

# No display: headless through the automation port.
"$CLIENT" --headless --automation 0 "${CLIENT_ARGS[@]}" >"$WORK/client.out" &
CLIENT_PID=$!
if ! READY=$(wait_for_line "$WORK/client.out" '^quintara ready automation=' "$CLIENT_PID"); then
  echo "run: the client did not start" >&2
  exit 1
fi
PORT=${READY##*:}
# In the build directory: a run leaves the checkout as it was.
SHOT="$(cd "$BUILD_DIR" && pwd)/lobby.png"
exec 3<>"/dev/tcp/127.0.0.1/$PORT"
# Sends one request and keeps its answer line in ANSWER; fails on an error answer.
ANSWER=""
call() {
  printf '{"jsonrpc":"2.0","id":1,"method":"%s","params":%s}\n' "$1" "$2" >&3
  IFS= read -r -t 60 ANSWER <&3 || { echo "run: no answer to $1" >&2; return 1; }
  if [[ "$ANSWER" == *'"error"'* ]]; then
    echo "run: $1 failed: $ANSWER" >&2
    return 1
  fi
}
json_string() {
  local s=${1//\\/\\\\}
  printf '"%s"' "${s//\"/\\\"}"
}
# Prints the "path" of the first node of that name.
path_of() {
  call find "{\"name\":\"$1\",\"visibleOnly\":true}"
  sed -E 's/.*"path":"([^"]*)".*/\1/' <<<"$ANSWER"
}
call hello '{}'
call waitFor '{"name":"loginGuestButton","state":"visible","maxMs":30000}'
call tap "{\"path\":\"$(path_of loginGuestButton)\"}"
call waitFor '{"name":"zLobbyScreen","state":"visible","maxMs":30000}'
# The loading window closes once the lobby room is joined; the balance is then the server's.
call waitFor '{"name":"_LoadingWindow","state":"gone","maxMs":30000}'
call advance '{"ms":1000}'
call find '{"name":"myMoneyTxt"}'
BALANCE=$(sed -E 's/.*"text":"([^"]*)".*/\1/' <<<"$ANSWER")
call screenshot "{\"path\":$(json_string "$SHOT")}"
call quit '{}'
STATUS=0
wait "$CLIENT_PID" || STATUS=$?
CLIENT_PID=""
echo "run: no display, ran headless: signed in as a guest, lobby balance $BALANCE; screenshot: $SHOT"
exit $STATUS
