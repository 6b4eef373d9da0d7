#!/usr/bin/env bash
# Builds the program and starts it. Without arguments this opens the window; with arguments
# they go to the terminal program: ./run.sh '2 + 3' prints 5, ./run.sh --help says more.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
    cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target quorvel-cli >&2
    exec build/src/app/quorvel-cli "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on: use the terminal program, e.g. ./run.sh '2 + 3'" \
         "or build/src/app/quorvel-cli --batch" >&2
    exit 1
fi
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target quorvel >&2
exec build/src/app/quorvel
