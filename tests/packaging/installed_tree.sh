#!/bin/bash
# Installs the build into a scratch root under the prefix /usr and compares the tree (mode and path of every file)
# with the expected list, then validates the installed desktop entry, metainfo and icons together.
# Usage: installed_tree.sh <cmake> <build folder> <expected list> <scratch root>
set -euo pipefail
cmake=$1
build=$2
expected=$3
root=$4

rm -rf "$root"
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >/dev/null
actual=$(cd "$root" && find . -type f -printf '%m %P\n' | LC_ALL=C sort)
if ! diff -u "$expected" - <<<"$actual"; then
    echo "the installed tree differs from $expected" >&2
    exit 1
fi
appstreamcli validate-tree --no-net --strict "$root/usr"
