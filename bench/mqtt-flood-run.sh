#!/usr/bin/env bash
# One monitor (offscreen) on seq-feed.py at 10 packets a second, its broker a hostile one that
# floods (../shared/tools/hostile-broker.py hugepub or endlesspub) for the whole run. Tells the
# monitor's CPU over the run as a share of one core, its resident memory at the end, what the
# notice line's log said of the broker, and seq-feed.py's count of the daily file: every sample
# sent must be kept once.
# Usage: bench/mqtt-flood-run.sh [build-dir] [mode] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
mode=${2:-endlesspub}
seconds=${3:-60}
tools=$(realpath ../shared/tools 2>/dev/null || echo /work/shared/tools)

work=$(mktemp -d)
pids=()
trap 'kill ${pids[*]} 2>/dev/null; wait; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
while ss -ltn | grep -q ":$port "; do port=$((20000 + RANDOM % 20000)); done
python3 "$tools/hostile-broker.py" "$mode" --port "$port" --seconds $((seconds + 30)) \
    --log "$work/broker.log" >/dev/null &
pids+=($!)
python3 "$tools/seq-feed.py" feed --link "$work/tty" --rate 10 --seconds $((seconds + 20)) \
    --sent "$work/sent.txt" >/dev/null &
feed=$!
pids+=($feed)
for _ in $(seq 50); do
    [ -e "$work/tty" ] && ss -ltn | grep -q "127.0.0.1:$port " && break
    sleep 0.1
done
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\n' \
    "$work/tty" "$port" >"$work/monitor.ini"
QT_QPA_PLATFORM=offscreen "$build/shell/incubator-monitor" --config "$work/monitor.ini" \
    >"$work/stderr.txt" 2>&1 &
monitor=$!
pids+=($monitor)

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
sleep 5
from=$(date +%s.%N)
before=$(ticks "$monitor")
sleep "$seconds"
after=$(ticks "$monitor")
to=$(date +%s.%N)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$monitor/status")
kill -TERM "$monitor"
wait "$monitor" || true
kill "$feed" 2>/dev/null || true
wait "$feed" 2>/dev/null || true

echo "mode $mode, $seconds s measured from $from to $to"
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "monitor CPU: %.1f %% of a core\n", 100 * t / hz / s }'
echo "monitor resident at the end: $((rss / 1024)) MB"
echo "broker connections: $(grep -c connected "$work/broker.log" || true)"
echo "what the log said of the broker (first 3 lines):"
grep -h 'MQTT' "$work/log/monitor.log" 2>/dev/null | head -3 || true
python3 "$tools/seq-feed.py" count "$work/sent.txt" "$work/log" --from "$from" --to "$to"
