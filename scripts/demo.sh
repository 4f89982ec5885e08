#!/usr/bin/env bash
# Installs what is missing, builds, and starts the monitor fed by the simulated controller.
# The monitor and its settings file live in demo/; closing the monitor stops the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
incubator_install_missing

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target incubator-monitor incubator-sim

mkdir -p demo
# The settings file is found beside the executable, so the demo has a copy of its own.
cp build/shell/incubator-monitor demo/

build/programs/simulator/incubator-sim --rate 1 --seed "$RANDOM" >demo/simulator.out &
simulator=$!
trap 'kill $simulator 2>/dev/null || true' EXIT

for _ in $(seq 50); do
    [ -s demo/simulator.out ] && break
    sleep 0.1
done
port=$(head -n 1 demo/simulator.out)
echo "Simulated controller on $port"

# Keep whatever the demo's settings file already holds; point it at this run's port.
settings=demo/incubator-monitor.ini
if [ -f "$settings" ] && grep -q '^Port=' "$settings"; then
    sed -i "s|^Port=.*|Port=$port\r|" "$settings"
else
    printf '[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n[LogFile]\r\nTime=1\r\n' "$port" >"$settings"
fi

# Without a session bus, the first desktop notification would auto-launch a bus and a
# notification daemon that outlive the demo; a bus of the demo's own ends with it.
bus=${XDG_RUNTIME_DIR:-/nonexistent}/bus
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -S "$bus" ]; then
    demo/incubator-monitor
else
    dbus-run-session -- demo/incubator-monitor
fi
