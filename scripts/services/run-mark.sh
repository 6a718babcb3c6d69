# Every process a run starts carries the run's mark in its environment, whatever it becomes (a JVM,
# a port mapper, a forked daemon, a test's own helper), so that the run can end all of them, and only
# them, however it was cut short. Sourced by run-with-services.sh and scripts/demo.
#
#   services_mark          exports a fresh mark (TESSARON_SERVICES_RUN)
#   services_signal SIG    sends SIG to every process carrying it but this shell; sets services_count,
#                          and services_pids to their pids
#   services_end [GRACE]   TERM, then KILL whatever has not ended within GRACE seconds (3), until
#                          none is left; sets services_ended to how many there were
#   services_settle [SECS] waits up to SECS seconds (10) for every process carrying it to end on its
#                          own (one a stop has just signalled may wait seconds for a busy disk before
#                          it can end); sets services_left to a line for each still running, with its
#                          command
#   services_remove PATH...  removes them, the last step of a clean-up: from here on this shell
#                          ignores INT, TERM and HUP, so that a second Ctrl+C (which reaches every
#                          process of the group, rm included) does not cut the removal short

services_mark() {
  TESSARON_SERVICES_RUN=$(head -c 8 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # Never empty: an empty mark would name every process that happens to have an empty one.
  [ -n "$TESSARON_SERVICES_RUN" ] || TESSARON_SERVICES_RUN=$$-$RANDOM$RANDOM
  export TESSARON_SERVICES_RUN
}

# Only builtins, so that the search starts nothing that would carry the mark itself.
services_signal() {
  local p pid entry entries mark="TESSARON_SERVICES_RUN=$TESSARON_SERVICES_RUN"
  services_count=0
  services_pids=()
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [ "$pid" = "$$" ] && continue
    entries=()
    # A read cut short (a signal on its way in, Ctrl+C among them) is tried again while the process
    # is there: a process skipped once would be left running.
    mapfile -d '' -t entries 2>/dev/null <"$p/environ" ||
      { [ -e "$p" ] && mapfile -d '' -t entries 2>/dev/null <"$p/environ"; } || continue
    for entry in "${entries[@]}"; do
      if [ "$entry" = "$mark" ]; then
        kill "-$1" "$pid" 2>/dev/null && services_count=$((services_count + 1)) && services_pids+=("$pid")
        break
      fi
    done
  done
  return 0
}

# The clock in microseconds, into services_now. EPOCHREALTIME has the locale's decimal separator (a
# comma under pt_PT), never parsed as a number: only its digits are kept (always six after it).
services_clock() { services_now=${EPOCHREALTIME//[!0-9]/}; }

services_end() {
  local grace=${1:-3} until i
  services_signal TERM
  services_ended=$services_count
  # None is left only when a second look, a moment later, finds none either: a process forking as
  # its parent ends is met by the second.
  services_clock
  until=$((services_now + grace * 1000000))
  while services_clock && ((services_now < until)); do
    sleep 0.1
    services_signal 0
    ((services_count)) && continue
    sleep 0.2
    services_signal TERM
    ((services_count)) || return 0
  done
  # A process that forks another as it dies (a keeper restarting its node) is met again here.
  for ((i = 0; i < 50; i++)); do
    services_signal KILL
    sleep 0.1
    ((services_count)) && continue
    services_signal KILL
    ((services_count)) || return 0
  done
  return 0
}

services_settle() {
  local until pid words
  services_clock
  until=$((services_now + ${1:-10} * 1000000))
  while services_signal 0 && ((services_count)) && services_clock && ((services_now < until)); do sleep 0.1; done
  services_left=""
  for pid in "${services_pids[@]}"; do
    words=()
    mapfile -d '' -t words 2>/dev/null <"/proc/$pid/cmdline"
    services_left+="  $pid ${words[*]}"$'\n'
  done
  return 0
}

services_remove() {
  # Ignored here rather than in a child, which would take a signal arriving before its own trap.
  trap '' INT TERM HUP
  rm -rf -- "$@"
}
