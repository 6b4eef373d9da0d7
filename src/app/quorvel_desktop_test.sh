#!/usr/bin/env bash
# The desktop program started as the desktop starts it, on a real X server: "quorvel FILE" opens
# FILE; a second start hands its file to the running window and ends; a window killed with
# SIGKILL while its calculation holds unsaved work leaves a recovery copy that the next start
# offers back; a normal close leaves no copy behind. Keys are typed with xdotool.
#
#   quorvel_desktop_test.sh QUORVEL    (exit 77, skipped, without an X server or xdotool)
set -euo pipefail
quorvel=$1
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null 2>&1; then
    echo "skipped: needs an X server (DISPLAY) and xdotool"
    exit 77
fi

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

# The program keeps its settings beside itself when it can: a copy of it keeps them here.
mkdir -p "$scratch/bin" "$scratch/run" "$scratch/state"
chmod 700 "$scratch/run"
cp "$quorvel" "$scratch/bin/quorvel"
export XDG_RUNTIME_DIR=$scratch/run XDG_STATE_HOME=$scratch/state XDG_CONFIG_HOME=$scratch/config
unset QT_QPA_PLATFORM
copies=$scratch/state/quorvel
for name in a b; do
    printf 'VarName:\r\nFormula:2 + 3\r\nValue:00040035\r\nVarName:Var1\r\nFormula:2 * 3\r\nValue:00040036\r\n' \
        >"$scratch/$name.clc"
done

# The id of the window whose title is exactly $1, waiting for it up to 15 s.
window() {
    timeout 15 xdotool search --sync --name "^$1\$" | head -1
}
# Waits up to 10 s until the shell test $@ holds.
wait_until() {
    for _ in $(seq 100); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}
copy_holds() {  # pid text: a recovery copy of process pid holds text
    grep -qF -- "$2" "$copies"/recovery-"$1"-*.clc 2>/dev/null
}
no_copies() {
    ! ls "$copies"/recovery-* >/dev/null 2>&1
}

"$scratch/bin/quorvel" "$scratch/a.clc" &
first=$!
pids+=("$first")
window "Quorvel: $scratch/a.clc" >/dev/null || fail "quorvel FILE did not open FILE"

timeout 15 "$scratch/bin/quorvel" "$scratch/b.clc" || fail "the second start did not hand over and end"
wid=$(window "Quorvel: $scratch/b.clc") || fail "the running window did not open the handed file"
kill -0 "$first" || fail "the first window ended"

# Unsaved work, then the kill: nothing of the window's own clean-up runs.
xdotool windowfocus --sync "$wid"
xdotool type --delay 20 "7 * 6 + "
wait_until copy_holds "$first" "Formula:7 * 6 + 2 + 3" || fail "no recovery copy of the typed text"
kill -9 "$first"
wait "$first" 2>/dev/null || true  # gone for good before the next start, as after a crash

"$scratch/bin/quorvel" &
second=$!
pids+=("$second")
window "Message Box" >/dev/null || fail "no recovery question"
xdotool key Return
window "Quorvel: $scratch/b.clc" >/dev/null || fail "the work did not come back under its file name"
wait_until copy_holds "$second" "Formula:7 * 6 + 2 + 3" || fail "the recovered work has no copy"
if ls "$copies"/recovery-"$first"-* >/dev/null 2>&1; then
    fail "the copy taken back is still there"
fi

# A normal close ("No" to saving) leaves nothing behind.
xdotool windowfocus --sync "$(window "Quorvel: $scratch/b.clc")"
xdotool key ctrl+q
window "Message Box" >/dev/null || fail "no save question at close"
xdotool key Escape
wait_until eval '! kill -0 '"$second"' 2>/dev/null' || fail "the window did not close"
no_copies || fail "a recovery copy is left after a normal close"
echo "start with a file, hand-over, recovery after SIGKILL, clean close: passed"
