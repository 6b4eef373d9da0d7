#!/usr/bin/env bash
# Builds everything and runs every test: first a normal build, then everything again under
# AddressSanitizer and UndefinedBehaviorSanitizer. The GUI tests drive the real window on an X
# server (Xvfb), so focus, clipboard and activation are real; where no X server can start they
# run offscreen, and the output says which.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

# A private runtime folder (Qt wants one, mode 0700) for the whole run.
export XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/quorvel-test-runtime-$(id -u)"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# Runs its arguments on an X server when one can be started, else as they are (offscreen).
with_display() {
    if command -v xvfb-run >/dev/null 2>&1 && xvfb-run -a -s '-screen 0 1280x1024x24' true 2>/dev/null; then
        echo "GUI tests: on an X server (Xvfb)"
        xvfb-run -a -s '-screen 0 1280x1024x24' "$@"
    else
        echo "GUI tests: no X server could start; running offscreen"
        QT_QPA_PLATFORM=offscreen "$@"
    fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
with_display ctest --test-dir build --output-on-failure -j"$jobs"
.ci/check-package.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt" \
    with_display ctest --test-dir build-asan --output-on-failure -j"$jobs"
