#!/usr/bin/env bash
# Builds the Debian package of the last commit twice, from two clones in folders of different
# names and depths, and compares the two byte for byte: whoever rebuilds a release from its
# source gets the very package that was shipped.
# Usage: scripts/check-reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
incubator_install_missing

commit=$(git rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
debs=()
for clone in "$work/a" "$work/second/clone"; do
    git clone -q --no-checkout . "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    "$clone/scripts/build-deb.sh" "$clone/build-deb" >"$work/build.log" 2>&1 || {
        cat "$work/build.log" >&2
        exit 1
    }
    debs+=("$(echo "$clone"/build-deb/incubator-monitor_*.deb)")
done
if ! cmp "${debs[@]}"; then
    echo "The package of $commit differs between two builds" >&2
    exit 1
fi
echo "Reproducible: two builds of $(git rev-parse --short HEAD) give the same bytes," \
    "sha256 $(sha256sum "${debs[0]}" | cut -d' ' -f1)"
