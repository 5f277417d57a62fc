#!/usr/bin/env bash
# Runs the books walk long: several workstations, each a process of its own,
# walk one shared account set at the same time, are killed with -9 at random
# moments and started again; whenever they have all stopped, the books check
# runs on the set, and the soak ends at the first violation. Each workstation
# also fails at once on an operation that ends in a database error (a
# deadlock, a lock timeout, a write against the lock order) instead of a save
# or a refusal with a message, and on a setting not followed (stock moved
# below zero with negative stock off, a document posted while the books are
# not opened). The workstations switch the settings under one another
# (negative stock, 先进货后入库, 先销售后出库, 反开帐 and 开帐), move and split
# batch lines and review pending documents late. At a failure the soak
# ends every workstation first, then checks the books at rest, and tells the
# failed step's own error apart from that check; the folder keeps the logs
# and the set (on PostgreSQL a dump of it, set.sql, before the throwaway
# cluster goes). At the end, or at the failure, it tells its figures: steps,
# settings switched, batch actions, reviews, refusals, failed operations,
# deadlocks, kills, time and load.
#
#   SOAK_SEEDS         seeds to walk, "1-20" or "1,4,9" (default 1-20)
#   SOAK_STEPS         steps of each seed (default 2000)
#   SOAK_WORKSTATIONS  processes at once (default 4)
#   SOAK_KILLS         kill -9 per round, at random moments (default 2)
#   SOAK_ENGINE        sqlite or pg (default sqlite; pg runs in a throwaway
#                      cluster of scripts/pg.sh unless TALLYRA_TEST_PG is set)
#   TALLYRA_WALK_ALL   1: also the operations of faults known to be open
#   TALLYRA_WALK_LOG   0: the steps not written to the workstations' logs
#                      (default 1: each step a line, counted at the end)
#
# Example: SOAK_ENGINE=pg SOAK_SEEDS=1-20 SOAK_STEPS=2000 scripts/soak.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TALLYRA_BUILD_DIR:-$root/build}"
walker="$build/tests/saves_dbtest_books_walk"
seeds="${SOAK_SEEDS:-1-20}"
steps="${SOAK_STEPS:-2000}"
stations="${SOAK_WORKSTATIONS:-4}"
kills="${SOAK_KILLS:-2}"
engine="${SOAK_ENGINE:-sqlite}"

if [ ! -x "$walker" ]; then
  cmake --build "$build" -j4 --target saves_dbtest_books_walk || exit 1
fi
if [ "$engine" = pg ] && [ -z "${TALLYRA_TEST_PG:-}" ]; then
  # shellcheck source=/dev/null
  source "$root/scripts/pg.sh"
fi

expand() {
  local out=() part
  IFS=',' read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then out+=($(seq "${part%-*}" "${part#*-}")); else out+=("$part"); fi
  done
  echo "${out[@]}"
}

home=$(mktemp -d /tmp/tallyra-soak.XXXXXX)
code="SOAK$(date +%s)"
log="$home/soak.log"
# The write check of the lock order is on, as in every test.
export QT_QPA_PLATFORM=offscreen TALLYRA_TEST_ENGINE="$engine" TALLYRA_WALK_HOME="$home" TALLYRA_WALK_SET="$code" \
  TALLYRA_LOCK_CHECK=1 TALLYRA_WALK_LOG="${TALLYRA_WALK_LOG:-1}"
echo "soak: set $code in $home, engine $engine, seeds $seeds x $steps steps, $stations workstations," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$log"

# The figures so far, from the workstations' logs: a step is a line
# "seed N op M: …"; a refusal a step refused with a message (by the window's
# check or the save); a failed operation one marked FAILED by the walk.
figures() {
  local steps=0 refusals=0 failed=0 deadlocks=0 switches=0 negative=0 batch=0 reviews=0
  if [ "$TALLYRA_WALK_LOG" = 1 ]; then
    steps=$(cat "$home"/ws-1*.log 2>/dev/null | grep -c "^seed [0-9]* op ")
    refusals=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " | grep -c 'refused\|already reversed\| stale')
    failed=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " | grep -c ' FAILED: ')
    switches=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " |
      grep -c 'switched o[nf]*f* in 系统配置\|成功开帐\|成功反开帐')
    # Negative stock switched on a workstation while others walk.
    negative=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " | grep -c 'KG10 switched o[nf]*f* in 系统配置')
    # 调整批次成本 and 拆分数量 done (not refused), reviews of pending documents posted.
    batch=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " | grep '调整批次成本\|拆分数量' | grep -c ': moved\|: split')
    reviews=$(cat "$home"/ws-1*.log 2>/dev/null | grep "^seed [0-9]* op " | grep 'pending review' | grep -c 'kind [0-9]*.* saved id')
  fi
  deadlocks=$(cat "$home"/ws-*.log 2>/dev/null | grep -c "deadlock detected")
  echo "soak: figures: engine $engine, $stations workstations, seeds $seeds x $steps_per steps;" \
    "$walked seeds walked, $killed kill -9, $round rounds; $steps steps done, $switches settings switched" \
    "($negative of negative stock), $batch batch lines moved or split, $reviews pending documents reviewed," \
    "$refusals refused, $failed failed operations, $deadlocks deadlocks, $violations violations; $((SECONDS - start)) s," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$log"
}
steps_per=$steps violations=0 walked=0 killed=0 round=0 start=$SECONDS

run() {  # mode [seed operator]
  TALLYRA_WALK_MODE="$1" TALLYRA_WALK_SEEDS="${2:-1}" TALLYRA_WALK_STEPS="$steps" TALLYRA_WALK_OPERATOR="${3:-7}" \
    "$walker" walk_shared_set >>"$home/ws-${3:-0}.log" 2>&1
}
# A workstation in the background: the walker itself is the background
# process, so that $! is its pid and kill -9 ends it (a function run in the
# background is a subshell: killing that leaves the walker running on, and
# writing while the books are checked).
start() {  # seed operator
  TALLYRA_WALK_MODE=walk TALLYRA_WALK_SEEDS="$1" TALLYRA_WALK_STEPS="$steps" TALLYRA_WALK_OPERATOR="$2" \
    "$walker" walk_shared_set >>"$home/ws-$2.log" 2>&1 &
}

# The set kept for a look at a stop: on SQLite its file stays in the folder;
# PostgreSQL's is dumped beside the logs before the throwaway cluster goes.
keep_set() {
  [ "$engine" = pg ] || return 0
  local bin
  bin=${pgbin:-$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)}
  if "$bin/pg_dump" -d "$TALLYRA_TEST_PG dbname=$(echo "$code" | tr '[:upper:]' '[:lower:]')" -f "$home/set.sql" 2>>"$log"; then
    echo "soak: the set dumped to $home/set.sql" | tee -a "$log"
  else
    echo "soak: the set could not be dumped" | tee -a "$log"
  fi
}

# The books checked with no workstation running; false on a violation, its
# report in check.log and the soak's log.
books_at_rest() {  # what they are checked after
  if ! TALLYRA_WALK_MODE=check "$walker" walk_shared_set >"$home/check.log" 2>&1; then
    echo "soak: VIOLATION in the books at rest after $1:" | tee -a "$log"
    tee -a "$log" <"$home/check.log"
    violations=1
    return 1
  fi
  if grep -q "known faults met" "$home/check.log"; then
    echo "soak: after $1, known faults met (not failing without TALLYRA_WALK_ALL=1):" >>"$log"
    sed -n '/known faults met/,/^\*\*\*\|PASS/p' "$home/check.log" | grep -v "PASS\|known faults met" >>"$log"
    known=$((known + 1))
  fi
  return 0
}
known=0

# The end of a soak that stopped: every workstation ended first, then the
# books checked at rest, the set and the logs kept.
declare -A pids=() ops=()
sleeper=
stop() {  # why
  local p
  [ -n "$sleeper" ] && kill "$sleeper" 2>/dev/null && wait "$sleeper" 2>/dev/null
  for p in "${!pids[@]}"; do kill -9 "$p" 2>/dev/null; done
  for p in "${!pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
  echo "soak: stopped: $1; every workstation ended" | tee -a "$log"
  books_at_rest "the stop" && echo "soak: the books at rest after the stop: no violation" | tee -a "$log"
  keep_set
  figures
  echo "soak: logs and set kept in $home"
  exit 1
}
trap 'stop "interrupted"' INT TERM

# A workstation's own failure, from its log: the step it failed at, and
# what failed (its own assertion or a database error, not the books).
told_failure() {  # seed operator
  local ws="$home/ws-$2.log" at
  at=$(grep -n "^seed $1, after step " "$ws" | tail -n 1 | cut -d: -f1)
  if [ -n "$at" ]; then
    local n
    n=$(sed -n "${at}p" "$ws" | sed 's/^seed [0-9]*, after step \([0-9]*\):.*/\1/')
    echo "soak: its step $n:"
    grep "^seed $1 op $2: $n\. " "$ws" | tail -n 1
    echo "soak: what failed:"
    sed -n "$((at + 1)),/^steps:/p" "$ws" | grep -v "^steps:"
  else
    echo "soak: no step failed; the end of its log:"
    tail -n 30 "$ws"
  fi
}

run setup || { echo "soak: setup failed" | tee -a "$log"; cat "$home"/ws-*.log; keep_set; exit 1; }
books_at_rest "the openings" || { keep_set; figures; echo "soak: logs and set kept in $home"; exit 1; }

queue=($(expand "$seeds"))
round=0 killed=0 walked=0
start=$SECONDS
while [ ${#queue[@]} -gt 0 ]; do
  round=$((round + 1))
  pids=() ops=()
  for ((w = 0; w < stations && ${#queue[@]} > 0; w++)); do
    seed=${queue[0]}
    queue=("${queue[@]:1}")
    start "$seed" $((100 + w))
    pids[$!]=$seed
    ops[$!]=$((100 + w))
  done
  # kill -9 at random moments; a killed seed walks again later (the books
  # it meets are new, so it walks a new path). The last walker of a round
  # is never killed: a round always ends with a seed walked, so the queue
  # drains. A workstation that fails stops the soak at once.
  kills_left=$kills
  while [ ${#pids[@]} -gt 0 ]; do
    if [ "$kills_left" -gt 0 ] && [ -z "$sleeper" ]; then
      sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", 0.5 + r % 400 / 100 }')" &
      sleeper=$!
    fi
    done_pid=
    wait -n -p done_pid "${!pids[@]}" $sleeper
    rc=$?
    if [ "$done_pid" = "$sleeper" ]; then
      sleeper=
      kills_left=$((kills_left - 1))
      live=("${!pids[@]}")
      [ ${#live[@]} -le 1 ] && { kills_left=0; continue; }
      victim=${live[$((RANDOM % ${#live[@]}))]}
      kill -9 "$victim" 2>/dev/null
      wait "$victim" 2>/dev/null
      killed=$((killed + 1))
      queue+=("${pids[$victim]}")
      unset "pids[$victim]" "ops[$victim]"
      continue
    fi
    [ -z "$done_pid" ] && continue
    seed=${pids[$done_pid]} op=${ops[$done_pid]}
    unset "pids[$done_pid]" "ops[$done_pid]"
    if [ "$rc" -eq 0 ]; then
      walked=$((walked + 1))
      continue
    fi
    echo "soak: seed $seed failed on workstation $op (exit $rc), round $round" | tee -a "$log"
    told_failure "$seed" "$op" | tee -a "$log"
    stop "seed $seed failed"
  done
  if [ -n "$sleeper" ]; then
    kill "$sleeper" 2>/dev/null
    wait "$sleeper" 2>/dev/null
    sleeper=
  fi
  books_at_rest "round $round" || { keep_set; figures; echo "soak: logs and set kept in $home"; exit 1; }
done
trap - INT TERM
# With TALLYRA_WALK_LOG=1 each step done is a line of its workstation's log,
# the steps of killed walks included.
done_steps=$((walked * steps))
[ "${TALLYRA_WALK_LOG:-0}" = 1 ] && done_steps=$(cat "$home"/ws-1*.log | grep -c "^seed [0-9]* op ")
echo "soak: $walked seeds of $steps steps walked, $done_steps steps done in all, $killed kill -9," \
  "$round rounds, no violation ($((SECONDS - start)) s);" \
  "known faults met after $known checks (listed in $log)" | tee -a "$log"
figures
[ "$known" -gt 0 ] && cp "$log" "/tmp/tallyra-soak-$code.log" && echo "soak: log kept in /tmp/tallyra-soak-$code.log"
# A failed soak keeps its folder for a look; a clean one goes.
rm -rf "$home"
