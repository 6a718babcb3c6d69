#!/usr/bin/env bash
# scripts/librdkafka without Debian's archive: a finished build of the pinned version serves, also
# one made for other mends than those offered now (a pull brought a new one) or before builds kept
# their records; a half-made one never does. Stand-in builds in a throwaway cache, apt's update
# refused; a second or so.
#
#   librdkafka_offline.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:?usage: librdkafka_offline.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/cache/tessaron-mq"
real_apt=$(command -v apt-get) || { echo "no apt-get" >&2; exit 77; }
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
for a; do [ "\$a" = update ] && exit 100; done
exec $real_apt "\$@"
STUB
chmod +x "$work/bin/apt-get"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ask() { XDG_CACHE_HOME=$work/cache PATH=$work/bin:$PATH bash "$source_dir/scripts/librdkafka" 2.14.2 2>"$work/err"; }
cache=$work/cache/tessaron-mq
patches=$(ls "$source_dir/scripts/librdkafka-patches/")
first=$(head -n 1 <<<"$patches")

# Half made: refused, and said why.
mkdir -p "$cache/librdkafka-2.14.2-r2-0000aaaa"
answer=$(ask) && fail "a build never finished served: $answer"
grep -q "could not be read" "$work/err" || fail "the refusal says no cause: $(cat "$work/err")"

# Made for other mends, carrying one: it serves, and the others are named as lacking.
dir=$cache/librdkafka-2.14.2-r2-0000bbbb
mkdir -p "$dir" && : >"$dir/complete" && echo 0000bbbb >"$dir/offered" && echo "$first" >"$dir/mends"
answer=$(ask) || fail "a finished build for other mends was refused: $(cat "$work/err")"
[ "$(head -n 1 <<<"$answer")" = "$dir" ] || fail "answered '$answer'"
grep -qxF "$first" <<<"$answer" && fail "a mend the build carries is named as lacking"
[ "$(($(wc -l <<<"$answer") - 1))" -eq "$(($(wc -l <<<"$patches") - 1))" ] || fail "lacking mends: '$answer'"

# A newer 2.x built earlier is preferred to the pinned one.
newer=$cache/librdkafka-2.15.0-r2-0000cccc
mkdir -p "$newer" && : >"$newer/complete" && echo 0000cccc >"$newer/offered" && printf '%s\n' $patches >"$newer/mends"
answer=$(ask) || fail "the newer build was refused"
[ "$answer" = "$newer" ] || fail "with a newer build carrying every mend, answered '$answer'"

[ $failures -eq 0 ] && echo "1 passed, 0 failed" || { echo "0 passed, 1 failed"; exit 1; }
