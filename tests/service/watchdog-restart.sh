#!/usr/bin/env bash
# A service whose event loop stops turning is restarted by systemd: a real systemd user manager
# runs the package's user unit (the watchdog shortened to 3 s) on the simulator, the service is
# frozen with SIGSTOP, and systemd must end it and start a new one that recovers its samples.
# The manager runs in a mount namespace of its own, so that it starts on a machine not booted
# with systemd and leaves the machine's own /run/systemd alone. Skipped (77) where it cannot run.
# Usage: watchdog-restart.sh MONITORD SIMULATOR USER-UNIT
set -euo pipefail
monitord=$1
simulator=$2
unit=$3
manager=/lib/systemd/systemd

[ "$(id -u)" -eq 0 ] && [ -x "$manager" ] && command -v unshare >/dev/null &&
    command -v systemctl >/dev/null || {
    echo "SKIP: needs root, unshare and systemd"
    exit 77
}

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
    systemctl --user exit 2>/dev/null || true
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    systemctl --user status 'incubator-monitord-user@hatcher' --no-pager 2>&1 || true
    cat "$work/manager.log" "$profile/log/monitor.log" 2>/dev/null || true
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
waitFor() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

show() { systemctl --user show -p "$1" --value incubator-monitord-user@hatcher; }

mkdir -p /run/systemd
unshare --mount --propagation private sh -c \
    'mount -t tmpfs none /run/systemd && mkdir /run/systemd/system && exec "$0" --user' \
    "$manager" >"$work/manager.log" 2>&1 &
pids+=($!)
managerUp() { systemctl --user show -p SystemState --value 2>/dev/null | grep -qx 'running\|degraded'; }
if ! waitFor 10 managerUp; then
    echo "SKIP: no systemd user manager starts here"
    cat "$work/manager.log"
    exit 77
fi

profile=$XDG_CONFIG_HOME/incubator-monitor/hatcher
mkdir -p "$profile" "$XDG_CONFIG_HOME/systemd/user/incubator-monitord-user@.service.d"
"$simulator" --rate 1 --link "$work/tty" >/dev/null &
pids+=($!)
waitFor 5 test -e "$work/tty" || fail "the simulator made no port"
printf '[Incubator]\r\nName=hatcher\r\n[ComPort1]\r\nPort=%s\r\nOpenStart=1\r\n' "$work/tty" \
    >"$profile/hatcher.ini"
sed "s#^ExecStart=/usr/bin/incubator-monitord#ExecStart=$monitord#" "$unit" \
    >"$XDG_CONFIG_HOME/systemd/user/incubator-monitord-user@.service"
printf '[Service]\nWatchdogSec=3\nRestartSec=1\n' \
    >"$XDG_CONFIG_HOME/systemd/user/incubator-monitord-user@.service.d/test.conf"
systemctl --user daemon-reload

# Type=notify: start returns once the service has said it is ready.
systemctl --user start incubator-monitord-user@hatcher || fail "the service did not start"
waitFor 5 sh -c "systemctl --user show -p StatusText --value incubator-monitord-user@hatcher |
    grep -q '^T1='" || fail "no readings in the service's status: '$(show StatusText)'"
frozen=$(show MainPID)

kill -STOP "$frozen"
waitFor 15 sh -c "[ \"\$(systemctl --user show -p NRestarts --value \
    incubator-monitord-user@hatcher)\" = 1 ] &&
    systemctl --user is-active --quiet incubator-monitord-user@hatcher" ||
    fail "the frozen service was not restarted"
[ "$(show MainPID)" != "$frozen" ] || fail "the frozen process is still the service"
! kill -0 "$frozen" 2>/dev/null || fail "the frozen process was left running"
waitFor 5 grep -q 'Recovered after a crash' "$profile/log/monitor.log" ||
    fail "the new service did not recover the frozen one's samples"

systemctl --user stop incubator-monitord-user@hatcher
[ "$(show Result)" = success ] || fail "the service did not end well: $(show Result)"
grep -q '^T1=' "$profile"/log/*.txt || fail "no sample was kept"
echo "PASS: restarted by the watchdog"
