#!/usr/bin/env bash
# scripts/services/run-with-services.sh cut short and left alone:
#   run_with_services.sh <source dir> fake
#     on a folder of stand-in services whose processes ignore Ctrl+C (one ignores TERM too, one leaves
#     the process group): Ctrl+C twice while a service starts, while the command runs and while a
#     service stops must end the run within seconds and leave no process and no folder; a normal run
#     leaves nothing either; TESSARON_SERVICES_REQUIRED turns a service that did not start into a
#     failed run with one line saying which and why; a caller's folder keeps what it held; two runs
#     that need Kafka's jars at once fetch them once.
#   run_with_services.sh <source dir> real
#     the project's own RabbitMQ and Kafka services, Ctrl+C twice once the broker's JVM runs.
#   run_with_services.sh <source dir> clock
#     under the system locale TESSARON_TEST_SYSTEM_LOCALE, whose decimal separator is a comma: a
#     process that ignores TERM is killed once the grace is over, without a word, and Ctrl+C while a
#     service starts ends the run as under C.
set -uo pipefail
source_dir=$1
mode=${2:-fake}
services=$source_dir/scripts/services
# In TMPDIR: a surrounding run's scratch folder, which it removes whole however this test ended.
work=$(mktemp -d -t tessaron-services-test.XXXXXX)
# Ended by a signal too (the surrounding run's Ctrl+C ends every test), the folder goes: a second try
# catches what the runs it started still wrote into it meanwhile.
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
trap 'exit 143' TERM
trap 'exit 129' HUP
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each run carries a mark of its own, so what it left is found whatever it became.
mark=""
run_pid=""
# start_run FOLDER [VAR=VALUE...] -- COMMAND...: run-with-services.sh from FOLDER in a process group
# of its own, with Ctrl+C's default action (a background job's would be to ignore it), as a
# terminal's foreground job.
start_run() {
  local folder=$1
  shift
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  mark=$RANDOM$RANDOM$RANDOM
  # Whatever a surrounding run set for its own services stays out: each case says what it wants.
  env -u TESSARON_SERVICES_REQUIRED TESSARON_SERVICES_TEST_MARK="$mark" "${vars[@]}" \
    setsid env --default-signal=INT,QUIT bash "$folder/run-with-services.sh" "$@" \
    >"$work/out" 2>"$work/err" </dev/null &
  run_pid=$!
}
left_behind() { # pids of processes carrying the current run's mark (builtins only: a busy machine)
  local p entry entries
  for p in /proc/[0-9]*; do
    entries=()
    mapfile -d '' -t entries 2>/dev/null <"$p/environ" || continue
    for entry in "${entries[@]}"; do
      [ "$entry" = "TESSARON_SERVICES_TEST_MARK=$mark" ] && { echo "${p#/proc/}"; break; }
    done
  done
  return 0
}
wait_for() { # wait_for FILE SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -e "$1" ] && return 0
    kill -0 "$run_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# interrupt WHAT SECONDS: Ctrl+C, and again half a second later, as a terminal sends it to its
# foreground group; the run must have ended within SECONDS of the first.
interrupt() {
  local what=$1 limit=$2 began=$SECONDS i
  kill -INT -- "-$run_pid" 2>/dev/null
  sleep 0.5
  kill -INT -- "-$run_pid" 2>/dev/null
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$run_pid" 2>/dev/null; then
    fail "$what: still running $limit s after Ctrl+C twice"
    # What the run was doing, and what of it still ran, so that a slow end says where it was slow.
    local left
    left=$(left_behind)
    [ -z "$left" ] || ps -o pid=,stat=,etime=,args= -p "$(paste -sd, <<<"$left")" >&2
    tail -n 5 "$work/err" >&2
    kill -KILL -- "-$run_pid" 2>/dev/null
  fi
  wait "$run_pid"
  local status=$?
  [ "$status" -eq 130 ] || fail "$what: ended with $status, not 130 (interrupted)"
  echo "$what: ended $((SECONDS - began)) s after Ctrl+C"
}
check_clean() { # check_clean WHAT SERVICES_FOLDER
  sleep 0.3
  local left
  left=$(left_behind)
  if [ -n "$left" ]; then
    fail "$1: processes left behind: $(ps -o pid=,args= -p "$(paste -sd, <<<"$left")" | tr '\n' ';')"
    kill -KILL $left 2>/dev/null
  fi
  [ ! -e "$2" ] || fail "$1: the services folder $2 is left behind: $(ls -A "$2" | tr '\n' ' ')"
}

if [ "$mode" = real ]; then
  [ -x /usr/lib/rabbitmq/bin/rabbitmq-server ] || { echo "rabbitmq-server is not installed" >&2; exit 77; }
  command -v java >/dev/null 2>&1 && command -v kcat >/dev/null 2>&1 || { echo "no Java or kcat" >&2; exit 77; }
  folder=$work/real
  mkdir -p "$folder"
  for f in run-with-services.sh run-mark.sh free-ports.sh rabbitmq.service.sh kafka.service.sh kafka; do
    ln -s "$services/$f" "$folder/$f"
  done
  dir=$work/real-run
  # The services of a surrounding test run stay out of the way: these are started afresh.
  start_run "$folder" TESSARON_SERVICES_DIR="$dir" TESSARON_KAFKA_CLUSTER=0 -- "sleep 600"
  # Kafka starts first (the services start in the order of their names).
  if wait_for "$dir/kafka/stdout.log" 180; then
    interrupt "while the Kafka broker starts" 15
  else
    fail "the broker never started: $(tail -n 5 "$work/err" | tr '\n' ' ')"
    kill -INT -- "-$run_pid" 2>/dev/null
    wait "$run_pid"
  fi
  check_clean "real services" "$dir"
  [ $failures -eq 0 ] || { cat "$work/err" >&2; exit 1; }
  exit 0
fi

# Stand-in services. "a" starts a process that ignores Ctrl+C and TERM (a stuck JVM) and one that
# leaves the process group (a daemon), "b" starts one that ignores Ctrl+C and then waits to be let
# go, both when starting and when stopping; "c" fails when told to.
folder=$work/fake
state=$work/state
mkdir -p "$folder" "$state"
ln -s "$services/run-with-services.sh" "$folder/run-with-services.sh"
ln -s "$services/run-mark.sh" "$folder/run-mark.sh"
cat >"$folder/a.service.sh" <<'EOF'
start_a() {
  (trap '' INT TERM; exec sleep 1000) &
  A_PID=$!
  setsid sh -c 'echo $$ >"$FAKE_STATE/a-daemon"; exec sleep 1001' </dev/null >/dev/null 2>&1 &
  until [ -s "$FAKE_STATE/a-daemon" ]; do sleep 0.1; done
  : >"$FAKE_STATE/a-started"
}
stop_a() { kill -KILL "$A_PID"; pkill -KILL -s "$(cat "$FAKE_STATE/a-daemon")"; }
EOF
cat >"$folder/b.service.sh" <<'EOF'
start_b() {
  : >"$FAKE_STATE/b-starting"
  (trap '' INT; exec sleep 1002) &
  B_PID=$!
  until [ -e "$FAKE_STATE/release-start" ]; do sleep 0.1; done
}
stop_b() {
  : >"$FAKE_STATE/b-stopping"
  until [ -e "$FAKE_STATE/release-stop" ]; do sleep 0.1; done
  kill "$B_PID"
}
EOF
cat >"$folder/c.service.sh" <<'EOF'
start_c() {
  [ -e "$FAKE_STATE/c-fails" ] || return 0
  echo "c: port 1234 was taken" >&2
  echo "its log says more" >&2
  return 1
}
stop_c() { :; }
EOF
export FAKE_STATE=$state
reset_state() { rm -f "$state"/*; }

if [ "$mode" = clock ]; then
  # Bash writes its clock with the locale's separator: without a comma there is nothing to prove.
  [[ ${EPOCHREALTIME:-} == *,* ]] || {
    echo "the locale ${TESSARON_TEST_SYSTEM_LOCALE:-} is not in force (LOCPATH=${LOCPATH:-}), or writes no comma" >&2
    # Where the services are required (CI, the Debian 13 stage) a case that cannot run fails.
    [ -z "${CI:-}" ] && [ "${TESSARON_SERVICES_REQUIRED:-0}" != 1 ] || exit 1
    exit 77
  }
  # The clock itself: a process that ignores TERM gets KILL once the grace (1 s) is over, in silence.
  mark=$RANDOM$RANDOM$RANDOM
  clock=$(TESSARON_SERVICES_TEST_MARK=$mark timeout 20 bash -c 'source "$1/run-mark.sh"; services_mark; (trap "" INT TERM; exec sleep 1005 >/dev/null 2>&1) &
    stubborn=$!; disown; services_end 1; echo "$services_ended"; ! kill -0 $stubborn 2>/dev/null || echo "left running"' \
    _ "$services" 2>&1)
  [ "$clock" = 1 ] || fail "ending a process that ignores TERM with a grace of 1 s: ${clock:-no end within 20 s}"
  check_clean "the clock" "$work/no-services-folder"
  reset_state
  start_run "$folder" TESSARON_SERVICES_DIR="$work/run1" -- "true"
  wait_for "$state/b-starting" 20 || fail "service b never began to start"
  interrupt "while a service starts" 10
  check_clean "while a service starts" "$work/run1"
  [ $failures -eq 0 ] || exit 1
  echo "all cases passed"
  exit 0
fi

# Ctrl+C twice at three moments. The command ignores Ctrl+C, as a background job does.
reset_state
start_run "$folder" TESSARON_SERVICES_DIR="$work/run1" -- "touch $state/ran"
wait_for "$state/b-starting" 20 || fail "service b never began to start"
interrupt "while a service starts" 10
check_clean "while a service starts" "$work/run1"
[ ! -e "$state/ran" ] || fail "the command ran although the services were interrupted while starting"

reset_state
: >"$state/release-start"
start_run "$folder" TESSARON_SERVICES_DIR="$work/run2" -- "touch $state/running; trap '' INT; sleep 1003"
wait_for "$state/running" 20 || fail "the command never ran"
interrupt "while the command runs" 10
check_clean "while the command runs" "$work/run2"

reset_state
: >"$state/release-start"
start_run "$folder" TESSARON_SERVICES_DIR="$work/run3" -- "true"
wait_for "$state/b-stopping" 20 || fail "service b never began to stop"
interrupt "while a service stops" 10
check_clean "while a service stops" "$work/run3"

# The second Ctrl+C comes while the run removes its folder: the removal goes on. A stand-in rm says
# when it has begun on that folder, and removes it once that Ctrl+C has had two seconds to end it.
reset_state
: >"$state/release-start"
start_run "$folder" PATH="$source_dir/tests/support/slow-rm:$PATH" SLOW_RM_MATCH=" $work/run3b " \
  SLOW_RM_SAID="$state/removing" SLOW_RM_GO="$state/second-sent" TESSARON_SERVICES_DIR="$work/run3b" -- \
  "touch $state/running; sleep 1003"
wait_for "$state/running" 20 || fail "the command never ran"
kill -INT -- "-$run_pid" 2>/dev/null
wait_for "$state/removing" 20 || fail "the run never began to remove its folder"
kill -INT -- "-$run_pid" 2>/dev/null
for ((i = 0; i < 20; i++)); do kill -0 "$(cat "$state/removing")" 2>/dev/null || break; sleep 0.1; done
: >"$state/second-sent"
wait "$run_pid"
check_clean "Ctrl+C again while the run removes its folder" "$work/run3b"

# A run left to its end stops its services and leaves nothing.
reset_state
: >"$state/release-start"
: >"$state/release-stop"
start_run "$folder" TESSARON_SERVICES_DIR="$work/run4" -- "touch $state/ran"
wait "$run_pid"
status=$?
[ "$status" -eq 0 ] || fail "a normal run ended with $status: $(cat "$work/err")"
[ -e "$state/ran" ] || fail "a normal run did not run its command"
check_clean "a normal run" "$work/run4"

# A command that leaves a process running (a test's helper) fails the run, which ends the process.
reset_state
: >"$state/release-start"
: >"$state/release-stop"
start_run "$folder" TESSARON_SERVICES_DIR="$work/run4b" -- "setsid sleep 1004 </dev/null >/dev/null 2>&1 &"
wait "$run_pid"
status=$?
[ "$status" -ne 0 ] || fail "a run whose command left a process running passed"
grep -q "^services: 1 processes this run started were still running at its end; ended them$" "$work/err" ||
  fail "the run did not say it ended what its command left: $(cat "$work/err")"
check_clean "a command that left a process" "$work/run4b"

# A service that did not start: skipped by default, a failed run when required.
reset_state
: >"$state/release-start"
: >"$state/release-stop"
: >"$state/c-fails"
start_run "$folder" TESSARON_SERVICES_DIR="$work/run5" -- "touch $state/ran"
wait "$run_pid"
status=$?
[ "$status" -eq 0 ] && [ -e "$state/ran" ] || fail "a service that did not start stopped the run though not required"
grep -q "service c did not start" "$work/err" || fail "the skipped service was not named: $(cat "$work/err")"
check_clean "a service not started, not required" "$work/run5"

rm -f "$state/ran"
began=$SECONDS
start_run "$folder" TESSARON_SERVICES_DIR="$work/run6" TESSARON_SERVICES_REQUIRED=1 -- "touch $state/ran"
wait "$run_pid"
status=$?
[ "$status" -ne 0 ] || fail "a required service that did not start left the run passing"
[ ! -e "$state/ran" ] || fail "the command ran although a required service did not start"
[ "$(grep "did not start" "$work/err")" = "services: c did not start: port 1234 was taken" ] ||
  fail "the failed run did not say in one line which service did not start and why: $(cat "$work/err")"
((SECONDS - began < 10)) || fail "the failed run took $((SECONDS - began)) s to end"
check_clean "a required service not started" "$work/run6"
rm -f "$state/c-fails"

# A folder the caller named that holds other things keeps them, and only them.
reset_state
: >"$state/release-start"
: >"$state/release-stop"
mkdir -p "$work/kept/sub"
echo precious >"$work/kept/file"
start_run "$folder" TESSARON_SERVICES_DIR="$work/kept" -- "ls \$TESSARON_SERVICES_DIR >/dev/null"
wait "$run_pid" || fail "a run in a caller's folder failed: $(cat "$work/err")"
[ "$(cat "$work/kept/file" 2>/dev/null)" = precious ] && [ -d "$work/kept/sub" ] ||
  fail "the caller's folder lost what it held"
[ "$(ls -A "$work/kept" | sort | paste -sd' ')" = "file sub" ] ||
  fail "the caller's folder holds more than before: $(ls -A "$work/kept")"

# Two runs needing Kafka's jars at once: one fetches, the other waits and finds them complete.
mkdir -p "$work/bin" "$work/cache"
cat >"$work/bin/mvn" <<EOF
#!/usr/bin/env bash
echo "\$\$" >>"$work/mvn-runs"
for a in "\$@"; do case \$a in -DoutputDirectory=*) out=\${a#*=} ;; esac; done
mkdir -p "\$out"
for j in 1 2 3 4 5; do sleep 0.2; echo jar >"\$out/lib-\$j.jar"; done
EOF
chmod +x "$work/bin/mvn"
fetch() {
  PATH="$work/bin:$PATH" XDG_CACHE_HOME="$work/cache" TESSARON_KAFKA_VERSION=0.0.0-test bash -c '
    source "$1/kafka.service.sh" && _kafka_libs && ls ${KAFKA_SERVICE_CLASSPATH%\*} | wc -l' _ "$services"
}
fetch >"$work/fetch1" 2>&1 &
first=$!
fetch >"$work/fetch2" 2>&1 &
second=$!
wait "$first" || fail "the first of two fetches failed: $(cat "$work/fetch1")"
wait "$second" || fail "the second of two fetches failed: $(cat "$work/fetch2")"
[ "$(wc -l <"$work/mvn-runs")" -eq 1 ] || fail "two runs at once fetched the jars $(wc -l <"$work/mvn-runs") times"
[ "$(cat "$work/fetch1")" = 5 ] && [ "$(cat "$work/fetch2")" = 5 ] ||
  fail "a run found the jars incomplete: $(cat "$work/fetch1") and $(cat "$work/fetch2") of 5"

[ $failures -eq 0 ] || exit 1
echo "all cases passed"
