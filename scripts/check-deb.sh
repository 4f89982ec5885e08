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
echo "Package checks passed: $deb"
