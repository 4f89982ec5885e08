#!/usr/bin/env bash
# Builds the Debian package in a Release build folder. Every time inside it (tar's and gzip's,
# the alarm tone's that rcc compiles in, the about box's build date) is the last commit's,
# so that two builds of one commit give the same bytes; a SOURCE_DATE_EPOCH already set is
# kept, and outside a git checkout the build's own times stay.
# Usage: scripts/build-deb.sh [build-dir]   (default build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-deb}
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$epoch
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DINCUBATOR_BENCHMARKS=OFF
# What the package holds, without the tests.
cmake --build "$build" --target incubator-monitor incubator-monitord incubator-sim incubator-report \
    icons changelog manual_pages
rm -f "$build"/incubator-monitor_*.deb
(cd "$build" && cpack -G DEB)
