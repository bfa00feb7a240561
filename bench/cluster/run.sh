#!/usr/bin/env bash
# Spins per second and answer times of quintara-load against several quintara-server instances
# on one PostgreSQL (and one Redis), beside one instance on SQLite, in one run, on loopback.
# Every run gets a fresh database; prints one line per run and a table of medians with ranges.
#
#   bench/cluster/run.sh [BUILD_DIR]
#   RUNS=5 BOTS=200 SECONDS_PER_RUN=10 CONFIGS="sqlite:1 postgres:1 postgres:2 postgres:4" \
#     bench/cluster/run.sh build/release
#
# RATE (spins/s of all bots together, 0: as fast as answered) is passed to quintara-load.
# STATS=1 also prints, per PostgreSQL run, the serialization failures and the busiest
# statements (pg_stat_statements when the server has it, else pg_stat_database's counters).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${1:-build/release}
SERVER="$BUILD_DIR/src/app/quintara-server"
LOAD="$BUILD_DIR/tools/load/quintara-load"
RUNS=${RUNS:-5}
BOTS=${BOTS:-200}
SECONDS_PER_RUN=${SECONDS_PER_RUN:-10}
WARMUP=${WARMUP:-2}
RATE=${RATE:-0}
CONFIGS=${CONFIGS:-"sqlite:1 postgres:1 postgres:2 postgres:4"}
STATS=${STATS:-0}

for exe in "$SERVER" "$LOAD"; do
  [ -x "$exe" ] || { echo "bench/cluster: $exe missing (build quintara-server and quintara-load)" >&2; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quintara-bench-cluster.XXXXXX")
# PostgreSQL and Redis run as another user when started by root: they must reach their folders.
chmod 755 "$WORK"
PG_DIR="$WORK/postgres"
REDIS_DIR=""
SERVERS=()
cleanup() {
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SERVERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "$REDIS_DIR" ] && "$ROOT/scripts/start-redis.sh" stop "$REDIS_DIR" >/dev/null 2>&1 || true
  "$ROOT/scripts/start-postgres.sh" stop "$PG_DIR" >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

needs_postgres=0
case " $CONFIGS" in *" postgres:"*) needs_postgres=1 ;; esac
if [ "$needs_postgres" = 1 ]; then
  PG_URL=$("$ROOT/scripts/start-postgres.sh" start "$PG_DIR")
  BUS_URL=$(TMPDIR="$WORK" "$ROOT/scripts/start-redis.sh" 2>/dev/null)
  REDIS_DIR=$(ls -d "$WORK"/quintara-redis.* | head -1)
  PSQL="psql -q -X -A -t -h 127.0.0.1 -p $(cat "$PG_DIR/port") -U quintara"
  if [ "$STATS" = 1 ]; then
    # pg_stat_statements needs a restart with the library preloaded; try, and live without it.
    if $PSQL -d quintara -c "ALTER SYSTEM SET shared_preload_libraries = 'pg_stat_statements'" \
        2>/dev/null; then
      if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --init-groups -- \
          /usr/lib/postgresql/15/bin/pg_ctl --pgdata="$PG_DIR/data" --wait restart -m fast >/dev/null 2>&1 || true
      else
        /usr/lib/postgresql/15/bin/pg_ctl --pgdata="$PG_DIR/data" --wait restart -m fast >/dev/null 2>&1 || true
      fi
    fi
  fi
fi

# Starts N instances on STORAGE ("" for SQLite in its data directory); sets SERVERS and ADDRS.
start_instances() {
  local n=$1 storage=$2 run_dir=$3
  SERVERS=()
  ADDRS=""
  for i in $(seq 1 "$n"); do
    local args=(--port 0 --http-port 0 --data-dir "$run_dir/data-$i" --seed "$i")
    if [ -n "$storage" ]; then
      args+=(--storage-url "$storage" --bus "$BUS_URL")
    fi
    "$SERVER" "${args[@]}" >"$run_dir/out-$i" 2>"$run_dir/err-$i" &
    SERVERS+=($!)
  done
  for i in $(seq 1 "$n"); do
    local line=""
    for _ in $(seq 200); do
      line=$(head -1 "$run_dir/out-$i" 2>/dev/null || true)
      [ -n "$line" ] && break
      sleep 0.05
    done
    local port
    port=$(sed -n 's/.*game=127\.0\.0\.1:\([0-9]*\).*/\1/p' <<<"$line")
    [ -n "$port" ] || { echo "bench/cluster: instance $i did not start:" >&2; cat "$run_dir/err-$i" >&2; exit 1; }
    ADDRS+="${ADDRS:+,}127.0.0.1:$port"
  done
}

stop_instances() {
  for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SERVERS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SERVERS=()
}

declare -A SPS P99
run=0
for config in $CONFIGS; do
  engine=${config%%:*}
  n=${config##*:}
  for r in $(seq 1 "$RUNS"); do
    run=$((run + 1))
    run_dir="$WORK/run-$run"
    mkdir -p "$run_dir"
    storage=""
    if [ "$engine" = postgres ]; then
      storage=$("$ROOT/scripts/start-postgres.sh" createdb "$PG_DIR" "bench_$run")
      $PSQL -d "bench_$run" -c "SELECT pg_stat_reset()" >/dev/null 2>&1 || true
    fi
    start_instances "$n" "$storage" "$run_dir"
    out=$("$LOAD" --server "$ADDRS" --bots "$BOTS" --seconds "$SECONDS_PER_RUN" \
      --warmup "$WARMUP" --rate "$RATE" 2>"$run_dir/load-err" || true)
    stop_instances
    sps=$(sed -n 's/.* \([0-9.]*\) spins\/s, answer.*/\1/p' <<<"$out")
    p99=$(sed -n 's/.* p99 \([0-9.]*\) ms.*/\1/p' <<<"$out")
    echo "$engine x$n run $r: ${out:-no output: $(tail -3 "$run_dir/load-err")}"
    SPS[$config]+="${sps:-0} "
    P99[$config]+="${p99:-0} "
    if [ "$engine" = postgres ] && [ "$STATS" = 1 ]; then
      db="bench_$run"
      echo "  serialization failures (40001, logged by the instances as retried or failed):" \
        "$(cat "$run_dir"/err-* | grep -c '40001' || true) in the logs;" \
        "pg_stat_database: $($PSQL -d "$db" -c "SELECT 'commits ' || xact_commit || ', rollbacks ' || xact_rollback || ', conflicts ' || conflicts FROM pg_stat_database WHERE datname = '$db'")"
      # Every spin saves its player's record of the tier once: statements per spin are all the
      # statements (sign-ins too, a few per bot) over that one's calls.
      $PSQL -d "$db" -c "CREATE EXTENSION IF NOT EXISTS pg_stat_statements" >/dev/null 2>&1 &&
        # BEGIN, SAVEPOINT and RELEASE travel with the next statement: no round trip of their own.
        echo "  statements per spin, round trips per spin: $($PSQL -d "$db" -F ', ' -c "SELECT round(sum(calls)::numeric / NULLIF(sum(calls) FILTER (WHERE query LIKE 'INSERT INTO user_slots (user_id, slots_id, bet, lines, auto_option%'), 0), 1), round(sum(calls) FILTER (WHERE query !~* '^(BEGIN|SAVEPOINT|RELEASE)')::numeric / NULLIF(sum(calls) FILTER (WHERE query LIKE 'INSERT INTO user_slots (user_id, slots_id, bet, lines, auto_option%'), 0), 1) FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE datname = '$db')" 2>/dev/null)" &&
        $PSQL -d "$db" -F ' | ' -c "SELECT calls, round(total_exec_time::numeric, 1) AS ms, left(regexp_replace(query, '\s+', ' ', 'g'), 90) FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE datname = '$db') ORDER BY total_exec_time DESC LIMIT 8" 2>/dev/null |
        sed 's/^/  /' || true
    fi
  done
done

# Median and range of a list of numbers.
summary() {
  tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {
    m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2;
    printf "%10.1f  (%.1f-%.1f)", m, a[1], a[NR] }'
}

echo
echo "quintara-load: $BOTS bots, ${SECONDS_PER_RUN} s measured after ${WARMUP} s, rate ${RATE} (0: as fast as answered), $RUNS runs each; medians (range)"
printf '%-16s %-28s %-28s\n' "configuration" "spins/s" "p99 answer ms"
for config in $CONFIGS; do
  engine=${config%%:*}
  n=${config##*:}
  printf '%-16s %-28s %-28s\n' "$engine x$n" "$(summary "${SPS[$config]}")" "$(summary "${P99[$config]}")"
done
