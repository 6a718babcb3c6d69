#!/usr/bin/env bash
# scripts/demo as a newcomer runs it, on this build folder, in a real X server (Xvfb): it must build
# what it needs, start its services and bring up the application's window.
#   first_window.sh <source dir> <build dir>
#     Kafka is the mock cluster (no broker's JVM to start); the rest is the script's own (bus,
#     keyring, RabbitMQ node).
#   first_window.sh <source dir> <build dir> kafka STARTS
#     Kafka is the demo's own broker, started afresh STARTS times in a row: each start must seed it
#     in full (topics, groups, the restricted user's topics), name its SASL listener and users, and
#     bring up the window. Skipped where no broker can be had (no Java, no Maven repository).
set -uo pipefail
source_dir=$1
build_dir=$2
kafka=${3:-mock}
starts=${4:-1}
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed" >&2; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is not installed" >&2; exit 77; }

# The services of a surrounding test run stay out of the demo's way: it starts and seeds its own.
demo() {
  env -u TESSARON_TEST_RABBITMQ_URL -u TESSARON_KAFKA_CLASSPATH -u TESSARON_TEST_KAFKA_BOOTSTRAP \
    -u TESSARON_TEST_KAFKA_SASL_BOOTSTRAP -u TESSARON_TEST_KAFKA_PID \
    TESSARON_DEMO_BUILD_DIR="$build_dir" TESSARON_DEMO_FIRST_WINDOW=quit \
    QT_QPA_PLATFORM=xcb TESSARON_REDUCE_MOTION=1 "$@" \
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$source_dir/scripts/demo"
}

if [ "$kafka" = mock ]; then
  demo TESSARON_DEMO_KAFKA=mock
  exit
fi

log=$(mktemp -t tessaron-demo-start.XXXXXX)
trap 'rm -f "$log"' EXIT
for ((i = 1; i <= starts; i++)); do
  began=$SECONDS
  demo >"$log" 2>&1
  status=$?
  cat "$log"
  if grep -q "Kafka is librdkafka's mock cluster instead" "$log"; then
    # A broker that started before and not now is a fault; one never had is a machine without Java
    # or Maven's repository.
    [ "$i" -eq 1 ] && { echo "no Kafka broker could be had for the demo" >&2; exit 77; }
    echo "start $i of $starts: the demo's broker did not start this time" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "start $i of $starts: the demo ended with $status" >&2
    exit 1
  fi
  if grep -q "could not seed Kafka" "$log" || ! grep -q "^Demo Kafka SASL: .*users .*(password " "$log"; then
    echo "start $i of $starts: the window came up, but the demo's broker was not seeded in full" >&2
    exit 1
  fi
  echo "start $i of $starts: the window came up on the seeded broker in $((SECONDS - began)) s"
done
