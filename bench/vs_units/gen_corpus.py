#!/usr/bin/env python3
"""Makes the side-by-side corpus: the same calculations for quorvel-cli and for GNU units.

For every class it writes CLASS.qv (one expression per line, for quorvel-cli --batch) and,
except for the deviations, CLASS.units (the same work for `units -t`: the expression, then
the unit to convert to, or an empty line to have the value shown). The corpus is fixed by the
seed, so the files are generated where they are used (OUTDIR, by default build/bench/vs_units)
rather than kept in the repository, and compare byte for byte from run to run.

Usage: gen_corpus.py [--lines N] [--seed S] [OUTDIR]
"""
import argparse
import os
import random

# Units both programs know: (quorvel unit text, GNU units name, dimension).
UNITS = [
    ("m", "m", "length"), ("cm", "cm", "length"), ("mm", "mm", "length"),
    ("km", "km", "length"), ("ft", "ft", "length"), ("in", "inch", "length"),
    ("yd", "yd", "length"), ("mil", "mile", "length"),
    ("kg", "kg", "mass"), ("g", "g", "mass"), ("mg", "mg", "mass"), ("lb", "lb", "mass"),
    ("oz", "oz", "mass"), ("T", "tonne", "mass"),
    ("s", "s", "time"), ("min", "min", "time"), ("h", "hr", "time"), ("d", "day", "time"),
    ("ms", "ms", "time"),
    ("l", "l", "volume"), ("gallon", "gallon", "volume"), ("M3", "m^3", "volume"),
    ("joule", "J", "energy"), ("cal", "cal", "energy"), ("Kcal", "kcal", "energy"),
    ("KWtH", "kWh", "energy"),
    ("Wt", "W", "power"), ("KWt", "kW", "power"),
    ("newton", "N", "force"), ("pascal", "Pa", "pressure"), ("bar", "bar", "pressure"),
    ("atmosphere", "atm", "pressure"),
    ("Hz", "Hz", "frequency"), ("kHz", "kHz", "frequency"),
    ("A", "A", "current"), ("mA", "mA", "current"), ("V", "V", "potential"),
    ("kV", "kV", "potential"), ("ohm", "ohm", "resistance"),
]
# Units of speed for the quotients of distance and time: (quorvel, units).
SPEEDS = [("km/h", "km/hr"), ("m/s", "m/s"), ("mph", "mph"), ("knot", "knot")]
FUNCTIONS = ["SIN", "COS", "TAN", "LN", "EXP", "SQRT", "SINH", "COSH", "TANH"]
# Functions whose GNU units result is an angle: never summed with plain numbers there.
ANGLE_FUNCTIONS = [("ARCTAN", "atan"), ("ARCSIN", "asin")]


def number(rnd, low=0.1, high=1000.0):
    # Never zero: a division by it would end the line with an error in both programs.
    while True:
        digits = rnd.choice([0, 1, 2, 3, 4])
        text = f"{rnd.uniform(low, high):.{digits}f}"
        if float(text) != 0:
            return text


def arithmetic(rnd):
    # Sums and differences of products and quotients, with some brackets: both programs give
    # '*' and '/' the same precedence, and '-' is subtraction in both.
    terms = []
    for _ in range(rnd.randint(2, 4)):
        factors = [number(rnd) for _ in range(rnd.randint(1, 3))]
        term = factors[0]
        for f in factors[1:]:
            term += rnd.choice(["*", "/"]) + f
        if rnd.random() < 0.3:
            term = "(" + term + ")"
        terms.append(term)
    expr = terms[0]
    for t in terms[1:]:
        expr += rnd.choice([" + ", " - "]) + t
    return expr, expr + "\n\n"


def function_call(rnd, name):
    if name in ("LN", "SQRT"):
        arg = number(rnd, 0.1, 100.0)
    elif name in ("EXP", "SINH", "COSH"):
        arg = number(rnd, 0.1, 8.0)
    elif name == "ARCSIN":
        arg = number(rnd, 0.01, 0.99)
    else:
        arg = number(rnd, 0.1, 3.0)
    return f"{name}({arg})", f"{name.lower()}({arg})"


def functions(rnd):
    if rnd.random() < 0.15:
        ours, theirs = rnd.choice(ANGLE_FUNCTIONS)
        q, _ = function_call(rnd, ours)
        return q, q.replace(ours, theirs).lower() + "\n\n"
    parts = [function_call(rnd, rnd.choice(FUNCTIONS)) for _ in range(rnd.randint(1, 3))]
    ours, theirs = parts[0]
    for q, u in parts[1:]:
        op = rnd.choice([" + ", " * ", " - "])
        ours += op + q
        theirs += op + u
    return ours, theirs + "\n\n"


def by_dimension():
    groups = {}
    for row in UNITS:
        groups.setdefault(row[2], []).append(row)
    return groups


def units(rnd, groups):
    kind = rnd.random()
    if kind < 0.35:
        # Conversion of a quantity to another unit of its kind.
        src, dst = rnd.sample(groups[rnd.choice([d for d in groups if len(groups[d]) >= 2])], 2)
        value = number(rnd)
        return (f"SETUNITS({value} [{src[0]}], '{dst[0]}')", f"{value} {src[1]}\n{dst[1]}\n")
    if kind < 0.65:
        # A sum of like quantities in mixed units, converted to one of them.
        dimension = rnd.choice([d for d in groups if len(groups[d]) >= 3])
        rows = [rnd.choice(groups[dimension]) for _ in range(rnd.randint(2, 3))]
        values = [number(rnd) for _ in rows]
        ours = " + ".join(f"{v} [{r[0]}]" for v, r in zip(values, rows))
        theirs = " + ".join(f"{v} {r[1]}" for v, r in zip(values, rows))
        return ours, theirs + "\n\n"
    if kind < 0.85:
        # Speed from distance and time, converted to a unit of speed.
        dist = rnd.choice(groups["length"])
        time = rnd.choice(groups["time"])
        speed = rnd.choice(SPEEDS)
        d, t = number(rnd), number(rnd)
        return (f"SETUNITS({d} [{dist[0]}] / ({t} [{time[0]}]), '{speed[0]}')",
                f"{d} {dist[1]} / ({t} {time[1]})\n{speed[1]}\n")
    # A product of quantities: area, work, power from current and voltage.
    a, b = rnd.choice([("length", "length"), ("force", "length"), ("current", "potential"),
                       ("power", "time")])
    ra, rb = rnd.choice(groups[a]), rnd.choice(groups[b])
    va, vb = number(rnd), number(rnd)
    return f"{va} [{ra[0]}] * {vb} [{rb[0]}]", f"{va} {ra[1]} * {vb} {rb[1]}\n\n"


def deviations(rnd, groups):
    pm = "\u00b1"
    kind = rnd.random()
    x, d = number(rnd, 1.0, 100.0), number(rnd, 0.01, 0.5)
    if kind < 0.3:
        y, e = number(rnd, 1.0, 100.0), number(rnd, 0.01, 0.5)
        op = rnd.choice(["+", "-", "*", "/"])
        return f"({x} {pm}{d}) {op} ({y} {pm}{e})"
    if kind < 0.55:
        name = rnd.choice(["SIN", "COS", "SQRT", "LN", "EXP", "ARCTAN"])
        if name == "EXP":
            x = number(rnd, 0.1, 5.0)
        return f"{name}({x} {pm}({d};{number(rnd, 0.01, 0.5)}))"
    unit = rnd.choice(groups[rnd.choice(["length", "mass", "time"])])
    other = rnd.choice(groups[unit[2]])
    return f"({x} {pm}{d} [{unit[0]}]) + ({number(rnd)} {pm}{d} [{other[0]}])"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=1)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("outdir", nargs="?", default=os.path.join(root, "build", "bench", "vs_units"))
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    rnd = random.Random(args.seed)
    groups = by_dimension()
    makers = {
        "arithmetic": lambda: arithmetic(rnd),
        "functions": lambda: functions(rnd),
        "units": lambda: units(rnd, groups),
    }
    for name, make in makers.items():
        with open(os.path.join(args.outdir, name + ".qv"), "w", encoding="utf-8") as ours, \
                open(os.path.join(args.outdir, name + ".units"), "w", encoding="utf-8") as theirs:
            for _ in range(args.lines):
                q, u = make()
                ours.write(q + "\n")
                theirs.write(u)
    with open(os.path.join(args.outdir, "deviations.qv"), "w", encoding="utf-8") as ours:
        for _ in range(args.lines):
            ours.write(deviations(rnd, groups) + "\n")


if __name__ == "__main__":
    main()
