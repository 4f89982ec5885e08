#!/usr/bin/env bash
# Builds the Debian package in a Release build folder (scripts/build-deb.sh) and runs the
# ecosystem's own checks on what it holds: lintian (errors and warnings fail; infos and
# pedantic notes are listed), the AppStream metadata, the desktop entry and the manual pages
# as man renders them. No network.
# Usage: scripts/check-deb.sh [build-dir]   (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
incubator_install_missing "${INCUBATOR_PACKAGE_TOOLS[@]}"

build=${1:-build-deb}
scripts/build-deb.sh "$build"
deb=$(echo "$build"/incubator-monitor_*.deb)

echo "== lintian $deb"
lintian --fail-on error,warning --display-info --pedantic "$deb"

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
id=io.github.incubator_monitor.incubator_monitor
echo "== appstreamcli, desktop-file-validate"
appstreamcli validate --pedantic --no-net "$contents/usr/share/metainfo/$id.metainfo.xml"
# desktop-file-validate exits 0 on hints too: any word from it is a failure here.
validation=$(desktop-file-validate "$contents/usr/share/applications/$id.desktop" 2>&1)
[ -z "$validation" ] || {
    echo "$validation" >&2
    exit 1
}

echo "== man --warnings"
warnings=
for page in "$contents"/usr/share/man/man1/*.1.gz; do
    warnings+=$(LANG=C man --warnings -l "$page" 2>&1 >/dev/null)
done
for page in "$contents"/usr/share/man/ru/man1/*.1.gz; do
    warnings+=$(LANG=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
done
[ -z "$warnings" ] || {
    echo "$warnings" >&2
    exit 1
}
echo "== systemd-analyze verify"
# The units name the program and its manual page as installed. Both are laid over the
# system's own folders in a mount namespace of this script's own: nothing is installed.
units=$(mktemp -d)
runtime=$(mktemp -d)
trap 'rm -rf "$contents" "$units" "$runtime"' EXIT
mkdir "$units/user"
cp "$contents/usr/lib/systemd/system/incubator-monitord@.service" \
    "$units/incubator-monitord@hatcher.service"
cp "$contents/usr/lib/systemd/user/incubator-monitord@.service" \
    "$units/user/incubator-monitord@hatcher.service"
namespace=(unshare --mount --propagation private)
[ "$(id -u)" -eq 0 ] || namespace=(unshare --map-root-user --mount --propagation private)
# systemd-analyze exits 0 on an unknown key too: any word from it is a failure here.
verification=$("${namespace[@]}" bash -c '
    set -e
    mount -t overlay overlay -o "lowerdir=$1/usr/bin:/usr/bin" /usr/bin
    mount -t overlay overlay -o "lowerdir=$1/usr/share/man:/usr/share/man" /usr/share/man
    systemd-analyze verify "$2/incubator-monitord@hatcher.service"
    XDG_RUNTIME_DIR=$3 systemd-analyze --user verify "$2/user/incubator-monitord@hatcher.service"
' verify "$contents" "$units" "$runtime" 2>&1)
[ -z "$verification" ] || {
    echo "$verification" >&2
    exit 1
}
echo "Package checks passed: $deb"
