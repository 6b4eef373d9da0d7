#!/usr/bin/env bash
# Builds the program and starts it. Until the window exists this starts the command-line front
# end: with arguments it passes them on; without, it evaluates one expression per input line.
set -euo pipefail
cd "$(dirname "$0")"

tools/install-deps.sh >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target quorvel-cli >&2

if [ $# -gt 0 ]; then
    exec build/src/app/quorvel-cli "$@"
fi
if [ -t 0 ]; then
    echo "Quorvel: type an expression and press Enter; Ctrl+D ends." >&2
fi
exec build/src/app/quorvel-cli --batch
