#!/usr/bin/env bash
# Makes the README's screenshots anew in docs/screenshots/: starts Xvfb, writes three weeks of
# simulated daily files for the overview, plays the controller with the simulator, and lets
# incubator-screenshots photograph the real windows. Takes about a minute.
#
# Usage: scripts/screenshots.sh [LANGUAGE]
# Without a language, the Russian interface into docs/screenshots/; with one ("en"), that
# interface into docs/screenshots/LANGUAGE/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
incubator_install_missing xvfb

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target incubator-screenshots incubator-sim

language=${1:-ru}
out=docs/screenshots
interface=
if [ "$language" != ru ]; then
    out=docs/screenshots/$language
    interface="[Interface]\r\nLanguage=$language\r\n"
fi

work=$(mktemp -d)
cleanup() {
    kill "${simulator:-}" "${xvfb:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display no other X server holds: Xvfb picks it and writes its number.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" &
xvfb=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
display=:$(head -n 1 "$work/display")

# Three weeks up to yesterday, with a power cut and a burnt-out heater to see in the overview.
build/programs/simulator/incubator-sim --write-log "$work/log" --last-day "$(date -d yesterday +%F)" \
    --power-cut 6 --heater-fault 14 --excursion-every 0 --seed 11 >/dev/null

build/programs/simulator/incubator-sim --rate 5 --seed 3 --turn-every 20 >"$work/simulator.out" &
simulator=$!
for _ in $(seq 50); do
    [ -s "$work/simulator.out" ] && break
    sleep 0.1
done
port=$(head -n 1 "$work/simulator.out")

# A humidity limit inside the humidifier's swing, so the picture shows a blinking alarm.
printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[Form]\r\nLeft=0\r\nTop=0\r\n[Alarm]\r\nT3_HI=56\r\n'"$interface" \
    "$port" >"$work/incubator-monitor.ini"

mkdir -p "$out"
DISPLAY=$display build/devtools/screenshots/incubator-screenshots "$work/incubator-monitor.ini" \
    "$work" "$out"
