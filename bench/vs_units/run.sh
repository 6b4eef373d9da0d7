#!/usr/bin/env bash
# Times quorvel-cli --batch against GNU units on the same calculations, in one session: each
# class is timed in several rounds of hyperfine, the two programs in alternating order, and the
# medians of all runs are compared. Start-up is timed the same way on empty input.
#
# Usage: bench/vs_units/run.sh [path/to/quorvel-cli]
#   RUNS (default 10) runs per program and round, ROUNDS (default 4) rounds, WARMUP (default 2),
#   REPEAT (default 8): each corpus is fed that many times over, so that a run lasts long
#   enough (about 0.1 s) for the work to outweigh the noise of starting a process.
#   CORPUS_DIR (default build/bench/vs_units): where gen_corpus.py writes the seeded corpus
#   when it is not there yet.
# Without a path it builds quorvel-cli in build-vs-units (the project's default build type).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${RUNS:-10}
rounds=${ROUNDS:-4}
warmup=${WARMUP:-2}
repeat=${REPEAT:-8}
corpus=${CORPUS_DIR:-$root/build/bench/vs_units}

missing=()
for package in units hyperfine python3; do
    if ! dpkg -s "$package" >/dev/null 2>&1; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

cli=${1:-}
if [[ -z $cli ]]; then
    cmake -S "$root" -B "$root/build-vs-units" -G Ninja -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF \
        >/dev/null
    cmake --build "$root/build-vs-units" --target quorvel-cli >/dev/null
    cli=$root/build-vs-units/src/app/quorvel-cli
fi
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

classes=(arithmetic functions units deviations)
for class in "${classes[@]}"; do
    [[ -f $corpus/$class.qv ]] || python3 "$here/gen_corpus.py" "$corpus"
done

# Both programs must do the work, not stop at the first line: one answer per line, no errors.
for class in "${classes[@]}"; do
    lines=$(wc -l <"$corpus/$class.qv")
    answers=$("$cli" --batch <"$corpus/$class.qv" | grep -vc '^#Error#' || true)
    if [[ $answers != "$lines" ]]; then
        echo "quorvel-cli answered $answers of $lines lines of $class.qv without error" >&2
        exit 1
    fi
    if [[ -f $corpus/$class.units ]]; then
        failures=$(units -t -d 15 <"$corpus/$class.units" 2>&1 |
            grep -ciE 'error|unknown|invalid|not conformable' || true)
        if [[ $failures != 0 ]]; then
            echo "units reported $failures errors on $class.units" >&2
            exit 1
        fi
    fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

time_class() {  # class, input of quorvel-cli, input of units (empty: quorvel-cli only)
    local class=$1 ours=$2 theirs=$3 round
    for ((round = 0; round < rounds; round++)); do
        local commands=("'$cli' --batch <'$ours' >/dev/null")
        if [[ -n $theirs ]]; then
            if ((round % 2)); then
                commands=("units -t -d 15 <'$theirs' >/dev/null" "${commands[0]}")
            else
                commands+=("units -t -d 15 <'$theirs' >/dev/null")
            fi
        fi
        hyperfine --style none --warmup "$warmup" --runs "$runs" \
            --export-json "$out/$class-$round.json" "${commands[@]}" >/dev/null \
            2>>"$out/hyperfine.log"
    done
}

# The inputs as timed: each corpus file REPEAT times over.
for class in "${classes[@]}"; do
    for kind in qv units; do
        if [[ -f $corpus/$class.$kind ]]; then
            for ((i = 0; i < repeat; i++)); do cat "$corpus/$class.$kind"; done >"$out/$class.$kind"
        fi
    done
done

time_class start-up /dev/null /dev/null
for class in "${classes[@]}"; do
    theirs=$out/$class.units
    [[ -f $theirs ]] || theirs=
    time_class "$class" "$out/$class.qv" "$theirs"
done

python3 - "$out" "$rounds" "${classes[@]}" <<'PY'
import glob, json, os, re, statistics, sys

out, rounds, classes = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
here = out

def medians(name):
    times = {"quorvel": [], "units": []}
    for path in glob.glob(os.path.join(out, name + "-[0-9]*.json")):
        for result in json.load(open(path))["results"]:
            key = "units" if result["command"].startswith("units") else "quorvel"
            times[key] += result["times"]
    return {k: statistics.median(v) if v else None for k, v in times.items()}

start = medians("start-up")
print(f"start-up (empty input): quorvel-cli {start['quorvel']*1e3:.1f} ms, "
      f"units {start['units']*1e3:.1f} ms")
print()
print("| class | lines | quorvel-cli ms | units ms | ratio (whole run) "
      "| quorvel-cli lines/s | units lines/s | ratio (net of start-up) |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
def operations(path):
    # Operators and function calls the engine runs: units in brackets and quoted unit texts
    # are not operations, and the corpus has no signed numbers or exponents.
    count = 0
    for line in open(path, encoding="utf-8"):
        line = re.sub(r"\[[^]]*\]|'[^']*'", "", line)
        count += len(re.findall(r"[-+*/]", line)) + len(re.findall(r"[A-Z]+\(", line))
    return count

rates = {}
for name in classes:
    path = os.path.join(here, name + ".qv")
    lines = sum(1 for _ in open(path, encoding="utf-8"))
    m = medians(name)
    ours = lines / max(m["quorvel"] - start["quorvel"], 1e-9)
    rates[name] = operations(path) / max(m["quorvel"] - start["quorvel"], 1e-9)
    if m["units"] is None:
        print(f"| {name} | {lines} | {m['quorvel']*1e3:.1f} | - | - | {ours:,.0f} | - | - |")
        continue
    theirs = lines / max(m["units"] - start["units"], 1e-9)
    print(f"| {name} | {lines} | {m['quorvel']*1e3:.1f} | {m['units']*1e3:.1f} "
          f"| {m['units']/m['quorvel']:.2f}x | {ours:,.0f} | {theirs:,.0f} | {ours/theirs:.2f}x |")
print()
print("| class | quorvel-cli operations/s |")
print("|---|---:|")
for name in classes:
    print(f"| {name} | {rates[name]:,.0f} |")
if "deviations" in rates and "arithmetic" in rates:
    print()
    print(f"deviations: {rates['deviations']:,.0f} operations/s, "
          f"{rates['deviations']/rates['arithmetic']:.2f}x the rate of plain arithmetic")
print(f"\n(medians of {rounds} rounds, programs in alternating order)")
PY
