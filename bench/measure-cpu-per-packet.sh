#!/usr/bin/env bash
# Feeds the monitor from the simulator and measures from outside the CPU time it spends per
# packet: utime + stime from /proc over the measured seconds, divided by the packets sent. The
# monitor starts with a file of 6,000 lines on its command line, so the chart's window is full
# from the first packet. Needs xdotool.
# Usage: bench/measure-cpu-per-packet.sh [build-dir] [XScale] [rate] [seconds] [mqtt-port]
# XScale 5000 is a window of 5,050 lines. With an MQTT port, the monitor publishes to the broker
# listening there on 127.0.0.1. Runs on $DISPLAY, which must be set (Xvfb will do).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
xScale=${2:-5000}
rate=${3:-10}
seconds=${4:-60}
mqttPort=${5:-}
: "${DISPLAY:?needs a display, for example Xvfb :99 and DISPLAY=:99}"

work=$(mktemp -d)
pid=
simulator=
trap 'kill $pid $simulator 2>/dev/null; wait; rm -rf "$work"' EXIT
# The settings file and the folder "log" go beside the executable: a copy of its own keeps them
# out of the build.
cp "$build/shell/incubator-monitor" "$work/"
awk -v n=6000 -f bench/daily-file.awk >"$work/daily.txt"

"$build/programs/simulator/incubator-sim" --rate "$rate" --seed 5 --link "$work/tty" >/dev/null &
simulator=$!
for _ in $(seq 50); do
    [ -e "$work/tty" ] && break
    sleep 0.1
done
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[ScrollBar]\r\nXScale=%s\r\n' \
    "$work/tty" "$xScale" >"$work/incubator-monitor.ini"
if [ -n "$mqttPort" ]; then
    printf '[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\n' "$mqttPort" >>"$work/incubator-monitor.ini"
fi

"$work/incubator-monitor" "$work/daily.txt" &
pid=$!
sleep 5
# As in a session, the log view follows the newest line: a click into it and Ctrl+End.
window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
xdotool mousemove --window "$window" 100 330 click 1 key ctrl+End
# Past the start-up and the file's first rebuild.
sleep 5

cpuTicks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before=$(cpuTicks)
sleep "$seconds"
after=$(cpuTicks)
awk -v t=$((after - before)) -v c="$(getconf CLK_TCK)" -v n=$((rate * seconds)) \
    'BEGIN { printf "%d packets; CPU %.2f s; %.2f ms per packet\n", n, t / c, 1000 * t / c / n }'
