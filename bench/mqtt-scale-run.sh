#!/usr/bin/env bash
# Many incubators into one broker: N monitors (offscreen, each on a --config profile of its own)
# on N simulators at a packet a second, one mosquitto on 127.0.0.1, and a mosquitto_sub on '#'
# that writes down every state message it sees. Half-way the broker is stopped for a while and
# started again. At the end the monitors are ended in order, and each one's state messages are
# set against the lines of its daily file, second by second: while the broker is away only the
# latest state is kept, so the states of the outage are missing by design, less the one sent
# on reconnect. Also tells the broker's and the monitors' CPU time and memory.
# Needs mosquitto and mosquitto_sub (Debian packages mosquitto, mosquitto-clients).
# Usage: bench/mqtt-scale-run.sh [build-dir] [monitors] [minutes] [outage-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
monitors=${2:-20}
minutes=${3:-10}
outage=${4:-20}

work=$(mktemp -d)
pids=()
broker=
subscriber=
trap 'kill ${pids[*]} $broker $subscriber 2>/dev/null; wait; rm -rf "$work"' EXIT

# A port nothing listens on.
port=$((20000 + RANDOM % 20000))
while ss -ltn | grep -q ":$port "; do port=$((20000 + RANDOM % 20000)); done
printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$port" >"$work/broker.conf"
startBroker() {
    mosquitto -c "$work/broker.conf" >>"$work/broker.log" 2>&1 &
    broker=$!
    for _ in $(seq 50); do
        ss -ltn | grep -q "127.0.0.1:$port " && return
        sleep 0.1
    done
    echo "the broker did not start" >&2
    exit 1
}
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rssKb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)

startBroker
# Live messages only (-R): the retained ones the broker hands over on each new subscription
# are copies of what was counted already.
mosquitto_sub -h 127.0.0.1 -p "$port" -v -R -t '#' >"$work/received.txt" &
subscriber=$!

simulators=()
monitorPids=()
for i in $(seq "$monitors"); do
    dir="$work/m$i"
    mkdir -p "$dir"
    "$build/programs/simulator/incubator-sim" --rate 1 --link "$dir/tty" >/dev/null &
    simulators+=($!)
    pids+=($!)
done
for i in $(seq "$monitors"); do
    dir="$work/m$i"
    for _ in $(seq 50); do
        [ -e "$dir/tty" ] && break
        sleep 0.1
    done
    printf '[Incubator]\r\nName=m%s\r\n[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n[Mqtt]\r\nHost=127.0.0.1\r\nPort=%s\r\nTopic=m%s\r\n' \
        "$i" "$dir/tty" "$port" "$i" >"$dir/m$i.ini"
    QT_QPA_PLATFORM=offscreen "$build/shell/incubator-monitor" --config "$dir/m$i.ini" \
        >"$dir/stderr.txt" 2>&1 &
    monitorPids+=($!)
    pids+=($!)
done

started=$(date +%s)
half=$((minutes * 30))
sleep "$half"
brokerTicks=$(ticks "$broker")
brokerRss=$(rssKb "$broker")
stopped=$(date +%s)
kill "$broker"
wait "$broker" || true
sleep "$outage"
startBroker
restarted=$(date +%s)
sleep $((minutes * 60 - half - outage))

monitorTicks=0
monitorRss=()
for pid in "${monitorPids[@]}"; do
    monitorTicks=$((monitorTicks + $(ticks "$pid")))
    monitorRss+=("$(rssKb "$pid")")
done
brokerTicks=$((brokerTicks + $(ticks "$broker")))
brokerRss="$brokerRss / $(rssKb "$broker")"
ended=$(date +%s)
kill "${monitorPids[@]}"
wait "${monitorPids[@]}" || true
sleep 1
kill "$subscriber" "${simulators[@]}"
wait "$subscriber" "${simulators[@]}" 2>/dev/null || true

echo "$monitors monitors, $((ended - started)) s, broker away from $((stopped - started)) s to $((restarted - started)) s"
# A second of the day from "YYYY-MM-DDTHH:MM:SS+..." or from the daily line's "H:MM:SS".
for i in $(seq "$monitors"); do
    awk -v topic="m$i/state" -v stopped="$(date -d "@$stopped" +%H:%M:%S)" \
        -v restarted="$(date -d "@$restarted" +%H:%M:%S)" '
        function second(hms,   p) { split(hms, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
        FNR == 1 { file++ }
        file == 1 && $1 == topic {
            match($0, /"time":"[^"]*"/)
            states[second(substr($0, RSTART + 19, 8))]++
            arrived++
        }
        file == 2 && /^T1=/ { logged++; lines[second($NF)]++ }
        END {
            # The outage as this monitor saw it: from the stop of the broker to its first state
            # after that, the latest one kept, sent once the back-off let it connect again.
            from = second(stopped); back = 86400
            for (s in states) if (s + 0 > from && s + 0 < back) back = s + 0
            for (s in lines) {
                missing = lines[s] - states[s]
                if (missing <= 0) continue
                if (s + 0 >= from && s + 0 <= back) inOutage += missing; else outside += missing
            }
            for (s in states) if (states[s] > lines[s]) extra += states[s] - lines[s]
            printf "%s: logged %d, states arrived %d, missing in the outage %d, missing outside it %d, states not logged %d, back %d s after the restart\n",
                topic, logged, arrived, inOutage, outside, extra, back - second(restarted)
        }' "$work/received.txt" <(cat "$work/m$i"/log/*.txt)
done
statuses=$(grep -c '/status online$' "$work/received.txt" || true)
links=$(grep -c '/link online$' "$work/received.txt" || true)
configs=$(grep -c '^homeassistant/.*/config {' "$work/received.txt" || true)
echo "status online: $statuses; link online: $links; discovery configs: $configs (19 per monitor per connection)"
seconds=$((ended - started))
awk -v t="$monitorTicks" -v c="$hz" -v s="$seconds" -v n="$monitors" \
    'BEGIN { printf "monitors: CPU %.1f s in all, %.2f %% of a core each\n", t / c, 100 * t / c / s / n }'
echo "monitors' resident memory (kB): ${monitorRss[*]}"
awk -v t="$brokerTicks" -v c="$hz" -v s="$seconds" \
    'BEGIN { printf "broker: CPU %.2f s, %.2f %% of a core\n", t / c, 100 * t / c / s }'
echo "broker's resident memory (kB), before the restart / at the end: $brokerRss"
