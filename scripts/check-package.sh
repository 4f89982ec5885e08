#!/usr/bin/env bash
# Needs root and network (debootstrap, apt); CI does not run it.
# Builds the Debian package from a clean clone of HEAD, installs it with apt into a fresh
# Debian 12 root, and checks there, as a plain user, that the program answers from /usr/bin,
# starts from its menu entry with Qt's Russian texts, keeps its files in the user's folders and
# sounds its alarm; that it claims no file type, and that its removal leaves nothing of it.
# Logs, the recording and screenshots to look at go to the output folder.
# Usage: scripts/check-package.sh [output-dir]   (X display: CHECK_DISPLAY, default :96)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
incubator_install_missing debootstrap imagemagick xdotool x11-utils

repo=$PWD
out=$(realpath -m "${1:-/tmp/incubator-package-check}")
display=${CHECK_DISPLAY:-:96}
work=$(mktemp -d /var/tmp/incubator-package-check.XXXXXX)
root=$work/root
home=$root/home/hen
pids=()
program=
id=io.github.incubator_monitor.incubator_monitor

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
ok() { echo "ok: $*"; }

in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# The user "hen", with what a desktop session gives a program. Started as a simple command, a
# program that the shell execs keeps the pid that $! gives.
user=(chroot --userspec=hen:hen --groups=hen "$root" /usr/bin/env -i HOME=/home/hen USER=hen
    LOGNAME=hen PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display" XDG_RUNTIME_DIR=/run/user/hen
    /bin/bash -c)
as_user() { "${user[@]}" "cd && $1"; }
x() { DISPLAY=$display "$@"; }

cleanup() {
    set +e # whatever is already gone, the rest is still cleaned up
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ ${#pids[@]} -gt 0 ] && kill "${pids[@]}" 2>/dev/null
    [ -x "$root/usr/bin/pulseaudio" ] && as_user 'pulseaudio --kill' 2>/dev/null
    wait
    local mount
    for mount in dev/pts dev sys proc; do
        mountpoint -q "$root/$mount" && umount "$root/$mount"
    done
    # Never remove a root that still has the host's /dev in it.
    if findmnt -rno TARGET | grep -q "^$work"; then
        echo "still mounted, left in place: $work" >&2
    else
        rm -rf --one-file-system "$work"
    fi
}
trap cleanup EXIT

seconds_since() { echo $(($(date +%s) - $1)); }
peak() { sox "$1" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}'; }
wait_until_gone() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "process $1 did not end"
}
# Starts the program the way a menu does, by its desktop entry; sets $window and $program.
launch() {
    as_user "gtk-launch $id"
    window=$(x timeout 20 xdotool search --sync --name '^Монитор инкубатора$' | head -n 1 || true)
    [ -n "$window" ] || fail "no window after starting from the menu entry"
    program=$(x xdotool getwindowpid "$window")
}

mkdir -p "$out"
echo "== package from a clean clone of $(git rev-parse --short HEAD)"
git clone -q "$repo" "$work/src"
git -C "$work/src" checkout -q --detach "$(git rev-parse HEAD)"
# Built and checked (lintian, appstreamcli, desktop-file-validate, man) as CI does.
"$work/src/scripts/check-deb.sh" "$work/build" >"$out/build.log"
deb=$(echo "$work"/build/incubator-monitor_*.deb)
dpkg-deb -f "$deb" Depends | tee "$out/depends.txt"
dpkg-deb -c "$deb" >"$out/files.txt"

echo "== a clean Debian 12"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$out/debootstrap.log"
cat >"$root/etc/apt/sources.list" <<'EOF'
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
# Packages start no services inside the root.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
in_root apt-get update -q >"$out/apt-install.log"
cp "$deb" "$root/tmp/"
in_root apt-get install -y "/tmp/$(basename "$deb")" >>"$out/apt-install.log"
grep 'newly installed' "$out/apt-install.log"
# What the test needs and a desktop has anyway: a display, a launcher, a sound server.
in_root apt-get install -y --no-install-recommends xvfb xauth libgtk-3-bin libglib2.0-bin \
    pulseaudio pulseaudio-utils >"$out/apt-tools.log"
in_root useradd -m hen
install -d -m 700 -o "$(in_root id -u hen)" -g "$(in_root id -g hen)" "$root/run/user/hen"

echo "== from /usr/bin, with no settings file anywhere"
[ "$(as_user 'command -v incubator-monitor')" = /usr/bin/incubator-monitor ] ||
    fail "incubator-monitor is not the one in /usr/bin"
config=$home/.config/incubator-monitor
data=$home/.local/share/incubator-monitor
if [ -e "$config/incubator-monitor.ini" ] || ls "$root"/usr/bin/*.ini 2>/dev/null; then
    fail "a settings file is there before the first start"
fi
as_user 'incubator-monitor --version' | tee "$out/version.txt"
as_user 'incubator-monitor --help' >"$out/help.txt"
grep -q '/home/hen/.config/incubator-monitor/incubator-monitor.ini' "$out/help.txt" ||
    fail "--help names another settings file"
ok "--version and --help"

"${user[@]}" "exec Xvfb $display -screen 0 1280x900x24 -nolisten tcp" 2>"$out/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do
    x xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
as_user 'pulseaudio -n --daemonize=yes --exit-idle-time=-1 -L "module-null-sink sink_name=null" -L module-native-protocol-unix'

echo "== first start from the menu entry"
launch
grep -q '/usr/share/qt6/translations/qtbase_ru.qm' "/proc/$program/maps" ||
    fail "Qt's Russian texts are not loaded"
ok "Qt's Russian texts loaded from qt6-translations-l10n"
x xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"
grep -q "$id" "$root/usr/share/icons/hicolor/icon-theme.cache" ||
    fail "the menu's icon theme does not know the icon"
class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
x xprop -id "$window" WM_CLASS | grep -q "\"$class\"\$" ||
    fail "the window's class is not the menu entry's StartupWMClass ($class)"
ok "window with its icon and the menu entry's class"
sleep 1
x import -window root "$out/1-first-start.png"
# Ended the way a session's end ends it.
kill -TERM "$program"
wait_until_gone "$program"
program=
[ -f "$config/incubator-monitor.ini" ] || fail "no settings file in $config"
ls "$data"/log/*.txt >/dev/null || fail "no daily file in $data/log"
ok "settings file in ~/.config/incubator-monitor, daily file in ~/.local/share/incubator-monitor/log"

echo "== a session with the controller and an alarm"
"${user[@]}" 'exec incubator-sim --rate 5 --seed 3 --link /home/hen/controller' >"$out/simulator.log" &
pids+=($!)
for _ in $(seq 50); do
    [ -e "$home/controller" ] && break
    sleep 0.1
done
# The port, opened at start; a humidity limit inside the humidifier's swing; a save each minute.
sed -i -e 's|^Port=.*\r$|Port=/home/hen/controller\r\nOpenStart=1\r|' \
    -e 's|^T3_HI=.*\r$|T3_HI=56\r|' "$config/incubator-monitor.ini"
printf '\r\n[LogFile]\r\nTime=1\r\n' >>"$config/incubator-monitor.ini"
for key in Port=/home/hen/controller OpenStart=1 T3_HI=56 Time=1; do
    grep -qa "^$key" "$config/incubator-monitor.ini" || fail "could not set $key"
done

as_user 'timeout 2 parec --device=null.monitor --file-format=wav /tmp/before.wav' || true
started=$(date +%s)
launch
as_user 'timeout 15 parec --device=null.monitor --file-format=wav /tmp/alarm.wav' || true
cp "$root/tmp/alarm.wav" "$out/alarm.wav"
sox "$out/alarm.wav" -n stat 2>&1 | tee "$out/alarm-stat.txt" | grep -E 'Length|Maximum amp|RMS +amp'
awk -v before="$(peak "$root/tmp/before.wav")" -v alarm="$(peak "$out/alarm.wav")" \
    'BEGIN { exit !(before == 0 && alarm > 0.1) }' || fail "no alarm tone heard"
ok "alarm tone heard (silence before it)"
for shot in 1 2 3; do
    x import -window root "$out/2-alarm-$shot.png"
    sleep 0.3
done

left=$((65 - $(seconds_since "$started")))
[ "$left" -gt 0 ] && sleep "$left"
kill -0 "$program" 2>/dev/null || fail "the program ended before it was asked to"
grep -qa '^T1=' "$data"/log/*.txt || fail "no samples in the daily file"
ok "samples saved in ~/.local/share/incubator-monitor/log"

# The menu's last entry, "Выход"; "Да" to the question opens the save dialog, which Escape
# leaves, and the exit goes on.
x xdotool mousemove --window "$window" 26 8 click 1
sleep 0.7
x xdotool key Up
sleep 0.3
x xdotool key Return
sleep 1.5
x import -window root "$out/3-exit-question.png"
x xdotool key Return
sleep 1.5
x import -window root "$out/4-save-dialog.png"
x xdotool key Escape
wait_until_gone "$program"
program=
! ls "$root"/usr/bin/*.ini 2>/dev/null || fail "a settings file beside the executable"
ok "ended from the menu"
find "$home/.config/incubator-monitor" "$home/.local/share/incubator-monitor" -type f |
    sed "s|^$root||" | tee "$out/written.txt"
echo "== no file type claimed, nothing left after removal"
# With no default set, the only program claiming a type becomes its default.
as_user 'gio mime text/plain' | tee "$out/gio-mime.txt" || true
! grep -q "$id" "$out/gio-mime.txt" || fail "the monitor handles text/plain"
ok "text/plain is not the monitor's"
in_root dpkg -L incubator-monitor >"$out/package-files.txt"
in_root apt-get remove -y incubator-monitor >>"$out/apt-install.log"
# Shared folders (/usr/share/man/man1) stay; the package's own go with it.
while read -r path; do
    [ ! -e "$root$path" ] || { [ -d "$root$path" ] && [[ $path != *incubator* ]]; } ||
        fail "left after removal: $path"
done <"$out/package-files.txt"
! grep -qs "$id" "$root/usr/share/icons/hicolor/icon-theme.cache" ||
    fail "the icon theme still names the icon after removal"
ok "nothing of the package left after apt-get remove"
echo "All checks passed. Look at the screenshots in $out."
