#!/usr/bin/env bash
# Takes the README's screenshots of the window under Xvfb: the Expression tab after an Execute,
# at scale 1 and 2. Needs a built window (build/src/app/quorvel), xdotool and ImageMagick.
#   tools/take-screenshots.sh [OUTDIR]      (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
mkdir -p "$out"

if [ -z "${INSIDE_XVFB:-}" ]; then
    exec env INSIDE_XVFB=1 xvfb-run -a -s '-screen 0 1600x1400x24' "$0" "$@"
fi

shoot() {  # shoot SCALE FILE
    local home
    home=$(mktemp -d)
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home \
        QT_SCALE_FACTOR=$1 build/src/app/quorvel &
    local pid=$!
    local window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name Quorvel 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 0.5
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
    # "+/-" becomes the deviation sign as it is typed.
    xdotool type --delay 20 '2 +/- 0.1 [km] * 3'
    xdotool key Return
    xdotool type --delay 20 '* ((1 + 2) * 3)'
    xdotool key ctrl+Return
    sleep 0.6
    import -window "$window" "$2"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
}

shoot 1 "$out/window-expression.png"
shoot 2 "$out/window-expression-2x.png"
echo "written: $out/window-expression.png $out/window-expression-2x.png"
