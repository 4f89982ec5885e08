#!/usr/bin/env bash
# Starts the monitor with a daily file named on its command line (three weeks at one sample a
# second unless told otherwise) and measures it from outside once it has gone idle: resident
# memory (ps -o rss) and the CPU time it took to get there.
# Usage: bench/measure-start-with-file.sh [build-dir] [lines]
# Runs on $DISPLAY when set, else on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
lines=${2:-1814400}

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid"; rm -rf "$work"' EXIT
# The settings file and the folder "log" go beside the executable: a copy of its own keeps them
# out of the build.
cp "$build/shell/incubator-monitor" "$work/"
awk -v n="$lines" -f bench/daily-file.awk >"$work/daily.txt"
echo "file: $lines lines, $(($(stat -c %s "$work/daily.txt") / 1024 / 1024)) MB"

[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
"$work/incubator-monitor" "$work/daily.txt" &
pid=$!

# Idle: no CPU time spent for one second, sampled every 0.1 s.
ticksPerSecond=$(getconf CLK_TCK)
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
last=$(cpuTicks)
still=0
while [ "$still" -lt 10 ]; do
    sleep 0.1
    now=$(cpuTicks)
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last=$now
done
rss=$(ps -o rss= -p "$pid")
awk -v t="$last" -v c="$ticksPerSecond" -v r="$rss" \
    'BEGIN { printf "resident: %.1f MB; CPU time to idle: %.2f s\n", r / 1024, t / c }'
