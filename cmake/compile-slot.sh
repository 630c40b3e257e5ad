#!/bin/sh
# Compiler launcher: holds one of a fixed number of machine-wide slots while compiling, so several builds
# running at once can't exhaust memory. Slots default to one per 2 GiB of memory (at least 2).
dir=${TMPDIR:-/tmp}/zelto-compile-slots
mkdir -p "$dir" 2>/dev/null
slots=${ZELTO_COMPILE_SLOTS:-$(awk '/MemTotal/ { n = int($2 / 2097152); print (n < 2 ? 2 : n) }' /proc/meminfo)}
while :; do
  i=1
  while [ "$i" -le "$slots" ]; do
    flock -n -E 199 "$dir/slot$i" "$@"
    rc=$?
    [ "$rc" -ne 199 ] && exit "$rc"
    i=$((i + 1))
  done
  sleep 0.2
done
