#!/usr/bin/env bash
# Whole-process figures of quorvel-cli: a 10,000-line --batch run (wall time, lines per second,
# peak memory) and the start-up time of a one-expression run.
# Usage: bench/run_cli_bench.sh [PATH-TO-quorvel-cli]   (default build/src/app/quorvel-cli)
#        bench/run_cli_bench.sh --regenerate           (writes the corpus anew, same seed)
# The corpus is generated into CORPUS_DIR (default build/bench/corpus) when it is not there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
corpus="${CORPUS_DIR:-$here/../build/bench/corpus}/cli_batch.txt"

# The corpus: typical expressions (arithmetic, units, deviations, dates, comparisons, functions,
# a few errors) from a fixed-seed Park-Miller generator, so every run reads the same lines.
generate() {
    mkdir -p "$(dirname "$corpus")"
    awk -v lines=10000 'BEGIN {
        seed = 20240611
        for (i = 0; i < lines; i++) {
            kind = next_int(8)
            a = next_int(1000); b = next_int(1000) + 1; c = next_int(97) + 1
            fa = a "." next_int(100); fb = b "." next_int(100)
            if (kind == 0) line = a " + " b " * " c
            else if (kind == 1) line = "(" fa " - " fb ") / " c " + " a " DIV " c
            else if (kind == 2) line = a " [km] + " b " [m]"
            else if (kind == 3) line = fa " \261 0." c " * " fb " \261(0.1;0.2)"
            else if (kind == 4) line = "INCDAY(\047" sprintf("%02d.%02d.%04d", next_int(28) + 1, next_int(12) + 1, 1990 + next_int(40)) "\047, " c ")"
            else if (kind == 5) line = a " * 2 = " b " OR " fa " > " fb
            else if (kind == 6) line = "ROUND(SQRT(" fa ") + SIN(" c "), 3)"
            else if (next_int(4) == 0) line = a " + * " b
            else line = "SUM(" a ", " fb ", " c ") / MAX(" c ", 2)"
            print line
        }
    }
    function next_int(n) {
        seed = (seed * 16807) % 2147483647
        return seed % n
    }' | iconv -f WINDOWS-1251 -t UTF-8 >"$corpus"
}

if [ "${1:-}" = "--regenerate" ]; then
    generate
    echo "wrote $corpus"
    exit 0
fi
cli="${1:-$here/../build/src/app/quorvel-cli}"
[ -f "$corpus" ] || generate

if ! command -v /usr/bin/time >/dev/null 2>&1; then
    echo "installing GNU time" >&2
    apt-get install -y time >/dev/null
fi

lines=$(wc -l <"$corpus")
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$(date +%s%N)
"$cli" --batch <"$corpus" >/dev/null
end=$(date +%s%N)
ms=$(awk -v ns="$((end - start))" 'BEGIN { printf "%.1f", ns / 1e6 }')
rate=$(awk -v n="$lines" -v ns="$((end - start))" 'BEGIN { printf "%.0f", n / (ns / 1e9) }')
/usr/bin/time -v "$cli" --batch <"$corpus" >/dev/null 2>"$log"
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
echo "batch: $lines lines in $ms ms wall, $rate lines/s, peak RSS $rss KB"

# Start-up: the median of 31 one-expression runs, the process's whole life.
times=()
for _ in $(seq 31); do
    start=$(date +%s%N)
    "$cli" "1+1" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 16p)
echo "start-up (quorvel-cli 1+1, whole process): median $(awk -v us="$median" 'BEGIN { printf "%.2f", us / 1000 }') ms"
