#!/usr/bin/env bash
# A private PostgreSQL 15 for tests and for trying several servers on one database: its own
# directory, loopback only, on a free port, never a system service. It is a throwaway instance:
# trust authentication on 127.0.0.1, and no fsync.
#
#   start-postgres.sh start [DIR]      starts (initialising DIR, a new temporary directory when
#                                      omitted); prints the URL of its database "quintara" and
#                                      writes it to DIR/url
#   start-postgres.sh createdb DIR NAME  creates database NAME there and prints its URL
#   start-postgres.sh stop DIR         stops it and removes DIR
#
# PostgreSQL refuses to run as root: as root, the server runs as the user "nobody". Its data and
# socket then live in a folder of their own under /tmp, named in DIR/instance, since nobody may be
# unable to reach DIR itself (a build folder inside a private temporary folder, say). PG_BIN names
# the folder of initdb and pg_ctl (default: PostgreSQL 15's).
set -euo pipefail

PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"
SUPERUSER=quintara

die() {
  echo "start-postgres: $*" >&2
  exit 1
}

need_binaries() {
  for tool in initdb pg_ctl postgres; do
    [ -x "$PG_BIN/$tool" ] || { echo "start-postgres: PostgreSQL is not installed ($PG_BIN/$tool missing)" >&2; exit 3; }
  done
  command -v psql >/dev/null || [ -x "$PG_BIN/psql" ] || die "psql is not installed"
}

# Runs a command as the owner of the instance.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --init-groups -- "$@"
  else
    "$@"
  fi
}

psql_bin() {
  if [ -x "$PG_BIN/psql" ]; then echo "$PG_BIN/psql"; else command -v psql; fi
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The folder of the instance started for DIR, if there is one.
instance_of() {  # DIR
  if [ -f "$1/instance" ]; then cat "$1/instance"; fi
}

url_of() {  # DIR NAME
  echo "postgresql://$SUPERUSER@127.0.0.1:$(cat "$1/port")/$2"
}

start() {
  need_binaries
  local dir="${1:-}"
  if [ -z "$dir" ]; then
    dir="$(mktemp -d "${TMPDIR:-/tmp}/quintara-postgres.XXXXXX")"
  fi
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  local home
  home="$(instance_of "$dir")"
  if [ -z "$home" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      home="$(mktemp -d /tmp/quintara-postgres-data.XXXXXX)"
      chown nobody:nogroup "$home"
    else
      home="$dir"
    fi
    echo "$home" >"$dir/instance"
  fi
  if [ ! -f "$home/data/PG_VERSION" ]; then
    as_owner "$PG_BIN/initdb" --pgdata="$home/data" --username="$SUPERUSER" --auth=trust \
      --encoding=UTF8 --locale=C >"$dir/initdb.log" 2>&1 || die "initdb failed: see $dir/initdb.log"
  fi
  local attempt port
  for attempt in 1 2 3 4 5; do
    port="$(free_port)"
    if as_owner "$PG_BIN/pg_ctl" --pgdata="$home/data" --log="$home/server.log" --wait \
        --options="-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$home \
-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300" \
        start >/dev/null 2>&1; then
      echo "$port" >"$dir/port"
      "$(psql_bin)" -q -h 127.0.0.1 -p "$port" -U "$SUPERUSER" -d postgres \
        -c "CREATE DATABASE quintara" >/dev/null || die "cannot create the database"
      url_of "$dir" quintara >"$dir/url"
      cat "$dir/url"
      return 0
    fi
  done
  die "the server did not start: see $home/server.log"
}

createdb() {
  local dir="$1" name="$2"
  [ -f "$dir/port" ] || die "no server started in $dir"
  [[ "$name" =~ ^[a-z_][a-z0-9_]*$ ]] || die "bad database name \"$name\""
  "$(psql_bin)" -q -h 127.0.0.1 -p "$(cat "$dir/port")" -U "$SUPERUSER" -d postgres \
    -c "CREATE DATABASE $name" >/dev/null
  url_of "$dir" "$name"
}

stop() {
  local dir="$1" home
  [ -d "$dir" ] || return 0
  home="$(instance_of "$dir")"
  home="${home:-$dir}"
  if [ -f "$home/data/postmaster.pid" ]; then
    as_owner "$PG_BIN/pg_ctl" --pgdata="$home/data" --mode=fast --wait stop >/dev/null 2>&1 || true
  fi
  rm -rf "$home" "$dir"
}

case "${1:-}" in
  start) start "${2:-}" ;;
  createdb) [ $# -eq 3 ] || die "usage: $0 createdb DIR NAME"; createdb "$2" "$3" ;;
  stop) [ $# -eq 2 ] || die "usage: $0 stop DIR"; stop "$2" ;;
  *) die "usage: $0 start [DIR] | createdb DIR NAME | stop DIR" ;;
esac
