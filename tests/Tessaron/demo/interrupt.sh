#!/usr/bin/env bash
# scripts/demo cut short by Ctrl+C twice (as a terminal sends it to its foreground group) while its
# services start, once the application is up, and while it cleans up after the application quit:
# each time it must end within seconds and leave no process, no services folder and no profile.
#   interrupt.sh <source dir> <build dir>
# Kafka is the mock cluster (no broker's JVM to start); the rest is the script's own (bus, keyring,
# RabbitMQ node, demo brokers, the application offscreen).
set -uo pipefail
source_dir=$1
build_dir=$2
command -v dbus-daemon >/dev/null 2>&1 || { echo "dbus-daemon is not installed" >&2; exit 77; }
[ -x /usr/lib/rabbitmq/bin/rabbitmq-server ] || { echo "rabbitmq-server is not installed" >&2; exit 77; }

# In TMPDIR: a surrounding run's scratch folder, which it removes whole however this test ended.
work=$(mktemp -d -t tessaron-demo-interrupt.XXXXXX)
# Ended by a signal too (the surrounding run's Ctrl+C ends every test), the folder goes: a second try
# catches what the demo it started still wrote into it meanwhile.
trap 'rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
trap 'exit 143' TERM
trap 'exit 129' HUP
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mark=""
demo_pid=""
out=""
start_demo() { # [VAR=VALUE...]
  mark=$RANDOM$RANDOM$RANDOM
  out=$work/out.$mark
  mkdir -p "$work/tmp"
  # The services of a surrounding test run stay out of the demo's way: it starts its own. Its
  # folders go to a scratch TMPDIR, which must be empty again afterwards.
  env -u TESSARON_TEST_RABBITMQ_URL -u TESSARON_KAFKA_CLASSPATH -u TESSARON_TEST_KAFKA_BOOTSTRAP \
    -u TESSARON_TEST_KAFKA_SASL_BOOTSTRAP -u TESSARON_TEST_KAFKA_PID -u TESSARON_SERVICES_DIR \
    TESSARON_DEMO_INTERRUPT_MARK="$mark" TMPDIR="$work/tmp" TESSARON_DEMO_BUILD_DIR="$build_dir" \
    TESSARON_DEMO_KAFKA=mock QT_QPA_PLATFORM=offscreen TESSARON_REDUCE_MOTION=1 "$@" \
    setsid env --default-signal=INT,QUIT bash "$source_dir/scripts/demo" >"$out" 2>&1 </dev/null &
  demo_pid=$!
}
ours() { # pids of processes of this demo whose command line holds TEXT (builtins only: a busy machine)
  local p entry entries words
  for p in /proc/[0-9]*; do
    entries=()
    mapfile -d '' -t entries 2>/dev/null <"$p/environ" || continue
    for entry in "${entries[@]}"; do
      [ "$entry" = "TESSARON_DEMO_INTERRUPT_MARK=$mark" ] || continue
      words=()
      mapfile -d '' -t words 2>/dev/null <"$p/cmdline"
      [[ "${words[*]}" == *"$1"* ]] && echo "${p#/proc/}"
      break
    done
  done
  return 0
}
wait_for_process() { # PATTERN SECONDS
  local i
  for ((i = 0; i < $2 * 2; i++)); do
    [ -n "$(ours "$1")" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
interrupt() { # WHAT: Ctrl+C twice; the demo must end within 15 s of the first
  local began=$SECONDS i
  kill -INT -- "-$demo_pid" 2>/dev/null
  sleep 0.5
  kill -INT -- "-$demo_pid" 2>/dev/null
  for ((i = 0; i < 150; i++)); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$demo_pid" 2>/dev/null; then
    fail "$1: the demo still runs 15 s after Ctrl+C twice"
    kill -KILL -- "-$demo_pid" 2>/dev/null
  fi
  wait "$demo_pid"
  echo "$1: the demo ended $((SECONDS - began)) s after Ctrl+C"
}
check_clean() {
  sleep 0.5
  local left
  left=$(ours "")
  if [ -n "$left" ]; then
    fail "$1: processes left behind: $(ps -o pid=,args= -p "$(paste -sd, <<<"$left")" | cut -c1-120 | tr '\n' ';')"
    kill -KILL $left 2>/dev/null
    sed 's/^/  the demo said: /' "$out" >&2
  fi
  [ -z "$(ls -A "$work/tmp")" ] || fail "$1: left in its temporary folder: $(ls -A "$work/tmp" | tr '\n' ' ')"
  rm -rf "$work/tmp"
}

app=$build_dir/Tessaron/tessaron-mq
[ -x "$app" ] || app=$build_dir/Tessaron/app/tessaron-mq

# While its RabbitMQ node starts.
start_demo
if wait_for_process beam.smp 120; then
  interrupt "while the services start"
else
  fail "the RabbitMQ node never started: $(tail -n 5 "$out")"
  interrupt "after a failed start"
fi
check_clean "while the services start"

# Once the application is up on the seeded brokers.
start_demo
if wait_for_process "$app" 180; then
  sleep 2
  interrupt "while the application runs"
else
  fail "the application never started: $(tail -n 5 "$out")"
  interrupt "after a failed start"
fi
check_clean "while the application runs"

# The application quits; Ctrl+C twice while the demo stops its services.
start_demo
if wait_for_process "$app" 180; then
  sleep 2
  kill -TERM $(ours "$app")
  for ((i = 0; i < 100; i++)); do [ -z "$(ours "$app")" ] && break; sleep 0.1; done
  interrupt "while the demo cleans up"
else
  fail "the application never started: $(tail -n 5 "$out")"
  interrupt "after a failed start"
fi
check_clean "while the demo cleans up"

# The second Ctrl+C comes while the demo removes its services folder: the removal goes on. A
# stand-in rm says when it has begun on that folder, and removes it once that Ctrl+C has had two
# seconds to end it.
rm -f "$work/removing" "$work/second-sent"
start_demo PATH="$source_dir/tests/support/slow-rm:$PATH" SLOW_RM_MATCH="/tessaron-demo-services." \
  SLOW_RM_SAID="$work/removing" SLOW_RM_GO="$work/second-sent"
if wait_for_process beam.smp 120; then
  kill -INT -- "-$demo_pid" 2>/dev/null
  for ((i = 0; i < 150; i++)); do [ -e "$work/removing" ] && break; sleep 0.1; done
  [ -e "$work/removing" ] || fail "the demo did not begin to remove its services folder within 15 s of Ctrl+C"
  kill -INT -- "-$demo_pid" 2>/dev/null
  for ((i = 0; i < 20; i++)); do kill -0 "$(cat "$work/removing" 2>/dev/null)" 2>/dev/null || break; sleep 0.1; done
  : >"$work/second-sent"
  wait "$demo_pid"
else
  fail "the RabbitMQ node never started: $(tail -n 5 "$out")"
  interrupt "after a failed start"
fi
check_clean "Ctrl+C again while the demo removes its folders"

[ $failures -eq 0 ] || { cat "$out" >&2; exit 1; }
echo "all cases passed"
