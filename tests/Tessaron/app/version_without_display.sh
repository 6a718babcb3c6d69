#!/usr/bin/env bash
# Runs the program with --version where no display is named: it must answer with its version and
# the Kafka library's on two lines and end with status 0, never abort for want of a display.
#   version_without_display.sh <tessaron-mq>
set -uo pipefail
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ] || { echo "a display is named" >&2; exit 1; }
answer=$("$1" --version 2>&1)
rc=$?
echo "$answer"
[ $rc -eq 0 ] || { echo "ended with status $rc" >&2; exit 1; }
[ "$(wc -l <<<"$answer")" -eq 2 ] || { echo "not two lines" >&2; exit 1; }
grep -qE '^tessaron-mq [0-9]+\.[0-9]+' <<<"$answer" || { echo "no version line" >&2; exit 1; }
grep -qE '^librdkafka [0-9]' <<<"$(tail -n 1 <<<"$answer")" || { echo "no Kafka library line" >&2; exit 1; }
