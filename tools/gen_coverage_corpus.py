#!/usr/bin/env python3
"""Writes a fixed-seed corpus for quorvel-cli --batch that touches every built-in function, every
operator, deviations, units, dates and the error paths (wrong kinds, wrong argument counts,
syntax errors). Its output before and after a change that must not alter results is compared
byte for byte.

Usage: gen_coverage_corpus.py [--lines N] [--seed S] > corpus.qv
"""
import argparse
import random

FUNCTIONS = {
    # name: typical argument counts
    "SETUNITS": [2], "COMPAREUNITS": [2], "GETUNITS": [1], "GETNUMBER": [1], "SIGN": [1],
    "ABS": [1], "ROUND": [1, 2], "TRUNC": [1], "EXP": [1], "LN": [1], "POWER": [2],
    "RPOWER": [3], "LOGN": [2], "SIN": [1], "COS": [1], "TAN": [1], "COTAN": [1],
    "ARCSIN": [1], "ARCCOS": [1], "ARCTAN": [1], "SINH": [1], "COSH": [1], "TANH": [1],
    "SQRT": [1], "PI": [0], "DATE": [1], "TIME": [1], "DAY": [1], "MONTH": [1], "YEAR": [1],
    "HOURS": [1], "MINUTES": [1], "SECONDS": [1], "INCYEAR": [2], "INCMONTH": [2],
    "INCDAY": [2], "INCHOURS": [2], "INCMINUTES": [2], "INCSECONDS": [2], "LEN": [1],
    "SUBSTR": [2, 3], "UPPER": [1], "LOWER": [1], "AT": [2], "TRIM": [1], "LTRIM": [1],
    "RTRIM": [1], "LINECOUNT": [1], "ADDLINES": [2], "DELETELINES": [2], "INSERTLINES": [2],
    "IFF": [3], "ISNULL": [1], "ISNUMERIC": [1], "ISINTEGER": [1], "ISREAL": [1],
    "ISDATETIME": [1], "ISBOOLEAN": [1], "ISERROR": [1], "ISTEXT": [1], "ISSTRING": [1],
    "ISFORMULA": [1], "ISIDENTIFIER": [1], "ISUNIT": [1], "SUM": [1, 2, 3], "MEAN": [1, 2, 3],
    "MAX": [1, 2, 3], "MIN": [1, 2, 3], "COUNT": [1, 2, 3], "RUN": [1], "ORIGIN": [0, 1],
    "EXECUTE": [0, 1], "ISQUERY": [1], "OBJECT": [1], "GLOBALVAR": [0],
}
OPERATORS = ["+", "-", "*", "/", "DIV", "/:", "MOD", "%", "=", "==", "<", ">", "<=", ">=", "<>",
             "&&", "AND", "OR", "\u0418", "\u0418\u041b\u0418", "IN", "$", ":="]
UNITS = ["m", "km", "cm", "mm", "kg", "g", "s", "min", "h", "d", "day", "l", "M3", "joule",
         "newton", "m/s", "km/h", "m^2", "kg*m/s^2", "Hz", "A", "V", "ohm", "none", "ft", "bar",
         "xyz", "m^", "rad", "grad"]


def number(rnd):
    kind = rnd.randrange(8)
    if kind == 0:
        return str(rnd.randrange(-50, 1000))
    if kind == 1:
        return f"{rnd.uniform(-100, 100):.{rnd.randrange(0, 6)}f}"
    if kind == 2:
        return f"{rnd.uniform(0, 10):.3f}E{rnd.randrange(-30, 30)}"
    if kind == 3:
        return rnd.choice(["0", "0.0", "1", "-1", "0.5", "1E4000", "9223372036854775807",
                           "2147483648", "1,5", "3.", ".5", "1e-4000"])
    return str(rnd.randrange(0, 100))


def quantity(rnd):
    text = number(rnd).lstrip("-") if rnd.random() < 0.5 else number(rnd)
    r = rnd.random()
    if r < 0.3:
        text += f" \u00b1 {rnd.uniform(0, 3):.{rnd.randrange(0, 4)}f}"
    elif r < 0.45:
        text += f" \u00b1({rnd.uniform(0, 3):.2f};{rnd.uniform(0, 3):.2f})"
    elif r < 0.5:
        text += f"\u00b1({rnd.choice(['', '1'])};{rnd.choice(['', '2'])})"
    if rnd.random() < 0.5:
        text += f" [{rnd.choice(UNITS)}]"
    return text


def date(rnd):
    d, m, y = rnd.randrange(1, 32), rnd.randrange(1, 13), rnd.choice(
        [rnd.randrange(1900, 2100), rnd.randrange(1, 100), 9999, 1, 10000])
    if rnd.random() < 0.7:
        text = f"{d:02d}.{m:02d}.{y:04d}"
    else:
        text = f"{m:02d}/{d:02d}/{y:04d}"
    if rnd.random() < 0.3:
        text += f" {rnd.randrange(0, 25)}:{rnd.randrange(0, 61):02d}"
        if rnd.random() < 0.5:
            text += f":{rnd.randrange(0, 61):02d}"
    return f"'{text}'"


def atom(rnd, depth):
    kind = rnd.randrange(14)
    if kind <= 3:
        return quantity(rnd)
    if kind == 4:
        return date(rnd)
    if kind == 5:
        return rnd.choice(["TRUE", "FALSE", "YES", "NO", "\u0414\u0410", "\u041d\u0415\u0422",
                           "NULL", "\u0418\u0421\u0422\u0418\u041d\u0410"])
    if kind == 6:
        return "'" + rnd.choice(["abc", "  Hello World ", "", "x y", "12", "A\u0431\u0432",
                                 "[m]", "5 [km]", "TRUE", "line"]) + "'"
    if kind == 7:
        return rnd.choice(["FOO", "Var1", "x1", "UNDEFINED_NAME"])
    if kind == 8 and depth < 3:
        return "(" + expression(rnd, depth + 1) + ")"
    if kind == 9 and depth < 3:
        return "-" + atom(rnd, depth + 1)
    if kind == 10 and depth < 3:
        return rnd.choice(["NOT ", "\u041d\u0415 "]) + atom(rnd, depth + 1)
    if depth < 3:
        return call(rnd, depth + 1)
    return quantity(rnd)


def call(rnd, depth):
    name = rnd.choice(sorted(FUNCTIONS))
    counts = FUNCTIONS[name]
    count = rnd.choice(counts) if rnd.random() < 0.9 else rnd.randrange(0, 5)
    if count == 0 and rnd.random() < 0.5:
        return name
    args = [atom(rnd, depth + 1) for _ in range(count)]
    if name in ("SETUNITS", "COMPAREUNITS") and args and rnd.random() < 0.7:
        args[-1] = f"'{rnd.choice(UNITS)}'"
    return f"{name}({', '.join(args)})"


def expression(rnd, depth=0):
    parts = [atom(rnd, depth)]
    for _ in range(rnd.randrange(0, 3)):
        parts.append(rnd.choice(OPERATORS))
        parts.append(atom(rnd, depth))
    sep = " " if rnd.random() < 0.8 else ""
    return sep.join(parts)


def broken(rnd):
    return rnd.choice([
        "", "   ", "(1 + 2", "1 +", "+", "1 2", "SIN", "SIN(", "SIN(1,", "SIN(1 2)",
        "SUM()", "SUM(1,)", "ROUND(1,2,3)", "PI(1)", "'unterminated", "1 + * 2", "1 OR",
        "1 AND", "NOT", "5 [", "5 [km", "5 \u00b1", "1 \u00b1(1;", ")", "= 1 + 1", "1 = = 2",
        "#", "@", "1 + (2 * (3 - 4)))", "IFF(TRUE, 1)", "RPOWER(8, 1)", "1 IN 2",
        "N", "1 N 2", "1 $ 2",
    ]) + rnd.choice(["", "", " + 1", " 1"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", type=int, default=6000)
    parser.add_argument("--seed", type=int, default=9)
    args = parser.parse_args()
    rnd = random.Random(args.seed)
    out = []
    # Every function at least once with its usual argument counts, then random lines.
    for name in sorted(FUNCTIONS):
        for count in FUNCTIONS[name]:
            for _ in range(6):
                out.append(f"{name}({', '.join(atom(rnd, 1) for _ in range(count))})"
                           if count else name)
    for op in OPERATORS:
        for _ in range(20):
            out.append(f"{atom(rnd, 1)} {op} {atom(rnd, 1)}")
    while len(out) < args.lines:
        r = rnd.random()
        out.append(broken(rnd) if r < 0.05 else expression(rnd))
    print("\n".join(out))


if __name__ == "__main__":
    main()
