#!/usr/bin/env bash
# Builds the Debian package from a configured build directory and checks it: the files it
# holds against .ci/package-contents.txt, its dependencies computed from the binaries, and the
# desktop entry and AppStream data validated as installed.
#   .ci/check-package.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/quorvel_*.deb | head -1)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(sort .ci/package-contents.txt)
if [ "$actual" != "$expected" ]; then
    echo "package contents differ from .ci/package-contents.txt:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6network6 libc6; do
    if [[ $depends != *"$library"* ]]; then
        echo "package dependencies lack $library: $depends"
        exit 1
    fi
done

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
dpkg-deb -x "$deb" "$staging"
desktop-file-validate "$staging/usr/share/applications/quorvel.desktop"
appstreamcli validate --no-net "$staging/usr/share/metainfo/org.quorvel.Quorvel.metainfo.xml" >/dev/null
[ "$("$staging/usr/bin/quorvel-cli" '1+2')" = 3 ]
echo "package check: $(basename "$deb") holds the $(echo "$expected" | wc -l) expected files and validates"
