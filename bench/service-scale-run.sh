#!/usr/bin/env bash
# A hatchery on one machine: N services (incubator-monitord, each on a --config profile of its
# own) on N simulators at a packet a second, all publishing to one mosquitto on 127.0.0.1, and
# beside them one window monitor (offscreen) on a simulator of its own, measured in the same
# run. Each simulator sends a known number of packets and stops; the services are then ended
# in order, and each one's daily file is counted against what its simulator sent: every
# sample kept once. Tells the resident memory and the CPU of each service and of the window.
# Needs mosquitto (Debian package mosquitto).
# Usage: bench/service-scale-run.sh [build-dir] [services] [minutes]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
services=${2:-50}
minutes=${3:-10}
packets=$((minutes * 60))

work=$(mktemp -d)
pids=()
trap 'kill ${pids[*]} 2>/dev/null; wait; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
while ss -ltn | grep -q ":$port "; do port=$((20000 + RANDOM % 20000)); done
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$port" >"$work/broker.conf"
mosquitto -c "$work/broker.conf" >"$work/broker.log" 2>&1 &
broker=$!
pids+=($broker)
for _ in $(seq 50); do
    ss -ltn | grep -q "127.0.0.1:$port " && break
    sleep 0.1
done

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rssKb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
# The resident set with each shared page divided among the processes that map it: what one
# more service costs, the libraries' pages being the same for all.
pssKb() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup"; }
hz=$(getconf CLK_TCK)

# Profile i: its simulator, then its settings; 0 is the window's.
profile() {
    local dir="$work/m$1"
    mkdir -p "$dir"
    "$build/programs/simulator/incubator-sim" --rate 1 --count "$packets" --link "$dir/tty" \
        >/dev/null &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "$dir/tty" ] && break
        sleep 0.1
    done
    printf '[Incubator]\r\nName=m%s\r\n[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=m%s\r\n' \
        "$1" "$dir/tty" "$port" "$1" >"$dir/m$1.ini"
}

servicePids=()
for i in $(seq "$services"); do
    profile "$i"
    "$build/service/incubator-monitord" --config "$work/m$i/m$i.ini" >"$work/m$i/stderr.txt" 2>&1 &
    servicePids+=($!)
    pids+=($!)
done
profile 0
QT_QPA_PLATFORM=offscreen "$build/shell/incubator-monitor" --config "$work/m0/m0.ini" \
    >"$work/m0/stderr.txt" 2>&1 &
window=$!
pids+=($window)

# CPU from a minute in, when every start-up is over, to the last packet.
sleep 60
declare -A before
for pid in "${servicePids[@]}" "$window"; do before[$pid]=$(ticks "$pid"); done
from=$(date +%s.%N)
sleep $((packets - 65))
to=$(date +%s.%N)
serviceRss=()
servicePss=()
serviceCpu=()
for pid in "${servicePids[@]}" "$window"; do
    cpu=$(awk -v a="${before[$pid]}" -v b="$(ticks "$pid")" -v c="$hz" -v f="$from" -v t="$to" \
        'BEGIN { printf "%.3f", 100 * (b - a) / c / (t - f) }')
    if [ "$pid" = "$window" ]; then
        windowRss=$(rssKb "$pid")
        windowPss=$(pssKb "$pid")
        windowCpu=$cpu
    else
        serviceRss+=("$(rssKb "$pid")")
        servicePss+=("$(pssKb "$pid")")
        serviceCpu+=("$cpu")
    fi
done
sleep 10
kill -TERM "${servicePids[@]}" "$window"
wait "${servicePids[@]}" "$window" || true

kept=0
for i in $(seq "$services"); do
    lines=$(cat "$work/m$i"/log/*.txt | grep -c '^T1=' || true)
    distinct=$(cat "$work/m$i"/log/*.txt | grep '^T1=' | sort -u | wc -l)
    if [ "$lines" -eq "$packets" ] && [ "$distinct" -eq "$packets" ]; then
        kept=$((kept + 1))
    else
        echo "m$i: $lines lines, $distinct distinct, of $packets packets"
    fi
done

stats() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1; s += $1 } END { printf "min %s, median %s, max %s, mean %.3f", v[1], v[int((NR + 1) / 2)], v[NR], s / NR }'; }
echo "$services services and one window, $packets packets each at 1/s, one broker"
echo "services kept every sample once: $kept of $services"
echo "service resident memory (kB): $(echo "${serviceRss[*]}" | stats)"
echo "service proportional set (kB): $(echo "${servicePss[*]}" | stats)"
echo "service CPU (% of a core): $(echo "${serviceCpu[*]}" | stats)"
echo "window monitor: resident memory $windowRss kB, proportional set $windowPss kB, CPU $windowCpu % of a core"
