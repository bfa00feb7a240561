#!/usr/bin/env bash
# A private Redis for tests and local runs of several server instances: loopback only, a free
# port, no persistence, in a fresh temporary directory, never as root (as `nobody` when called by
# root). Prints the bus address, redis://127.0.0.1:PORT, on standard output.
#
#   scripts/start-redis.sh            starts one; says on standard error how to stop it
#   scripts/start-redis.sh stop DIR   stops the one whose directory is DIR and removes DIR
set -euo pipefail

die() {
  echo "start-redis: $*" >&2
  exit 1
}

stop() {
  local dir=$1
  [ -f "$dir/redis.pid" ] || die "no Redis of ours in $dir"
  local pid
  pid=$(cat "$dir/redis.pid")
  [[ "$pid" =~ ^[0-9]+$ ]] || die "bad pid file in $dir"
  if kill "$pid" 2>/dev/null; then
    # Redis removes its pid file once it is ready to exit; with nothing to save, what remains
    # of its exit is not worth waiting for.
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      [ -f "$dir/redis.pid" ] || break
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  case "$dir" in
    */quintara-redis.*) rm -rf "$dir" ;;
  esac
}

if [ "${1:-start}" = "stop" ]; then
  [ $# -eq 2 ] || die "usage: $0 stop DIR"
  stop "$2"
  exit 0
fi

command -v redis-server >/dev/null || die "redis-server is not installed (scripts/install-deps.sh)"
command -v redis-cli >/dev/null || die "redis-cli is not installed"

dir=$(mktemp -d "${TMPDIR:-/tmp}/quintara-redis.XXXXXX")
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$dir"
  if command -v setpriv >/dev/null; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  else
    as_user=(runuser -u nobody --)
  fi
fi

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

for _ in $(seq 20); do
  # Well away from Redis's own 6379 and from the ephemeral range.
  port=$((20000 + RANDOM % 12000))
  port_in_use "$port" && continue
  rm -f "$dir/redis.pid"
  if "${as_user[@]}" redis-server --bind 127.0.0.1 --port "$port" --protected-mode yes \
      --save "" --appendonly no --dir "$dir" --daemonize yes --pidfile "$dir/redis.pid" \
      --logfile "$dir/redis.log" >/dev/null 2>&1; then
    for _ in $(seq 50); do
      if [ "$(redis-cli -h 127.0.0.1 -p "$port" ping 2>/dev/null)" = "PONG" ] &&
         [ -f "$dir/redis.pid" ]; then
        echo "start-redis: stop with: $0 stop $dir" >&2
        echo "redis://127.0.0.1:$port"
        exit 0
      fi
      sleep 0.1
    done
    [ -f "$dir/redis.pid" ] && stop "$dir" && dir=$(mktemp -d "${TMPDIR:-/tmp}/quintara-redis.XXXXXX")
    [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
  fi
done
rm -rf "$dir"
die "no free port for Redis after 20 tries"
