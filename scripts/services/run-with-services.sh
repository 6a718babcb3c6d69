#!/usr/bin/env bash
# Runs inside a private D-Bus session: starts every service in this folder (each *.service.sh
# defines start_<name> and stop_<name>), runs each command given, stops the services again.
#
# TESSARON_SERVICES_DIR names the folder the services keep their files in (scripts/test does, to
# check afterwards that it is gone); a folder that already exists is left as it was, and the services
# get a new one inside it. With TESSARON_SERVICES_REQUIRED=1 a service that does not start fails the
# run at once; without, its tests report themselves skipped.
#
# Ctrl+C (or TERM, or HUP) at any moment ends every process the run started, within seconds, and
# removes what it made; the clean-up itself is not interrupted by a second one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=run-mark.sh
source "$here/run-mark.sh"

made=""
if [ -z "${TESSARON_SERVICES_DIR:-}" ]; then
  made=$(mktemp -d /tmp/tessaron-services.XXXXXX) || exit 1
elif [ -e "$TESSARON_SERVICES_DIR" ]; then
  made=$(mktemp -d "$TESSARON_SERVICES_DIR/services.XXXXXX") || exit 1
else
  mkdir -p "$TESSARON_SERVICES_DIR" || exit 1
  made=$TESSARON_SERVICES_DIR
fi
TESSARON_SERVICES_DIR=$made
export TESSARON_SERVICES_DIR
services_mark

started=()
interrupted=0
stop_all() {
  status=$?
  # From here on a signal only hurries the clean-up along (and the run counts as interrupted).
  trap 'interrupted=1; status=130' INT
  trap 'interrupted=1; status=143' TERM
  trap 'interrupted=1; status=129' HUP
  if ((!interrupted)) && ((${#started[@]})); then
    # Orderly stops, in a child this shell waits for, so that a signal cuts them short at once.
    (
      trap - INT TERM HUP
      for ((i = ${#started[@]} - 1; i >= 0; i--)); do "stop_${started[$i]}" || true; done
    ) &
    wait $! 2>/dev/null
  fi
  # What is still running (everything, when interrupted) is ended: services that were starting,
  # the command, and whatever they started. Their ends are not news. A process a stop has just
  # signalled is given time to end before it counts as left running.
  disown -a
  services_left=""
  ((interrupted)) || services_settle
  services_end 3
  # Left running by a test or a service's stop, they are a fault the run reports as one.
  if ((!interrupted)) && ((services_ended)); then
    echo "services: $services_ended processes this run started were still running at its end; ended them" >&2
    printf '%s' "$services_left" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  services_remove "$made"
  exit $status
}
trap stop_all EXIT
trap 'interrupted=1; exit 130' INT
trap 'interrupted=1; exit 143' TERM
trap 'interrupted=1; exit 129' HUP

for script in "$here"/*.service.sh; do
  [ -e "$script" ] || continue
  name=$(basename "$script" .service.sh)
  # shellcheck disable=SC1090
  source "$script"
  # What it says while starting is shown once it has started or failed: its first line is the reason.
  err="$TESSARON_SERVICES_DIR/$name.start.err"
  if "start_${name}" 2>"$err"; then
    cat "$err" >&2
    started+=("$name")
  else
    cat "$err" >&2
    reason=$(grep -m 1 . "$err" | sed "s/^$name: //")
    if [ "${TESSARON_SERVICES_REQUIRED:-0}" = 1 ]; then
      echo "services: $name did not start: ${reason:-no reason given}" >&2
      exit 1
    fi
    echo "service $name did not start; tests that need it report themselves skipped" >&2
  fi
done

status=0
for command in "$@"; do
  echo "== $command"
  began=$SECONDS
  # Waited for rather than run in the foreground, so that a signal is acted on at once.
  bash -c "$command" <&0 &
  wait $! || status=1
  echo "== $((SECONDS - began)) s: $command"
done
exit $status
