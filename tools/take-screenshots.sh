#!/usr/bin/env bash
# Takes the README's screenshots of the window under Xvfb: the Expression tab after an Execute,
# at scale 1 and 2, and the window with its Evaluation Steps dock beside it. Needs a built window (build/src/app/quorvel), xdotool and ImageMagick.
#   tools/take-screenshots.sh [OUTDIR]      (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs}
mkdir -p "$out"

if [ -z "${INSIDE_XVFB:-}" ]; then
    exec env INSIDE_XVFB=1 xvfb-run -a -s '-screen 0 1600x1400x24' "$0" "$@"
fi

home="" pid="" window=""
start() {  # start SCALE: the window on fresh settings, active; sets home, pid and window
    home=$(mktemp -d)
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_RUNTIME_DIR=$home \
        QT_SCALE_FACTOR=$1 build/src/app/quorvel &
    pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --name Quorvel 2>/dev/null | head -1) && [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 0.5
    activate
}
activate() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}
stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
}

shoot() {  # shoot SCALE FILE
    start "$1"
    # "+/-" becomes the deviation sign as it is typed.
    xdotool type --delay 20 '2 +/- 0.1 [km] * 3'
    xdotool key Return
    xdotool type --delay 20 '* ((1 + 2) * 3)'
    xdotool key ctrl+Return
    sleep 0.6
    import -window "$window" "$2"
    stop
}

shoot_steps() {  # shoot_steps FILE: the window and the steps dock beside it, after an Execute
    start 1
    xdotool type --delay 20 '2 +/- 0.1 [km] * 3 * ((1 + 2) * 3)'
    # View > Evaluation Steps, the menu's second item.
    xdotool key alt+v
    sleep 0.3
    xdotool key Down Return
    sleep 0.5
    activate
    xdotool key ctrl+Return
    sleep 0.8
    # The dock is a window of its own: the picture is the box around both.
    local dock box
    dock=$(xdotool search --onlyvisible --name 'Evaluation Steps' | head -1)
    box=$(for w in "$window" "$dock"; do xdotool getwindowgeometry --shell "$w"; done |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2;
                 if (!n++ || x < l) l = x; if (n == 1 || y < t) t = y;
                 if (x + w > r) r = x + w; if (y + h > b) b = y + h}
                 END {printf "%dx%d+%d+%d", r - l, b - t, l, t}')
    import -window root -crop "$box" +repage "$1"
    stop
}

shoot 1 "$out/window-expression.png"
shoot 2 "$out/window-expression-2x.png"
shoot_steps "$out/window-steps.png"
echo "written: $out/window-expression.png $out/window-expression-2x.png $out/window-steps.png"
