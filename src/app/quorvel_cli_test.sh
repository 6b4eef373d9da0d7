#!/usr/bin/env bash
# Runs the built quorvel-cli and checks what it prints and its exit status.
# Usage: quorvel_cli_test.sh PATH-TO-quorvel-cli
set -u
cli="$1"
passed=0
failed=0

# check NAME EXPECTED-STATUS EXPECTED-STDOUT ACTUAL-STATUS ACTUAL-STDOUT
check() {
    if [ "$2" = "$4" ] && [ "$3" = "$5" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED: %s\n  expected status %s, stdout:\n%s\n  got status %s, stdout:\n%s\n' \
            "$1" "$2" "$3" "$4" "$5"
    fi
}

# run_args EXPECTED-STATUS EXPECTED-STDOUT ARGS...
run_args() {
    local status=$1 expected=$2
    shift 2
    local out
    out=$("$cli" "$@" 2>/dev/null)
    check "quorvel-cli $*" "$status" "$expected" "$?" "$out"
}

# run_batch EXPECTED-STATUS EXPECTED-STDOUT INPUT
# Checks --batch, and the same from a pipe with no arguments and with --interactive.
run_batch() {
    local out args
    for args in --batch "" --interactive; do
        out=$(printf '%b' "$3" | "$cli" $args 2>/dev/null)
        check "batch input $3 (arguments: $args)" "$1" "$2" "$?" "$out"
    done
}

run_args 0 "3" "1+2"
run_args 0 "5.3 [KM]" "5 [km] + 300 [m]"
run_args 0 "-3" "--" "-5+2"
run_args 0 "-3" "-5+2"
# Non-ASCII letters travel as UTF-8 outside and Windows-1251 inside.
run_args 0 "Да ±" "'Да' && ' ±'"
run_args 0 "ДА" "да"
# An error value: on one line, exit status 1.
run_args 1 "#Error# Standard function call error: ) expected: 2 + sin(x <<< " "2 + sin(x"
run_args 1 "#Error# Empty source code Unknown lexeme:: " ""
# Arguments are evaluated in order; the status is that of the last evaluation.
run_args 0 "$(printf '2\n#Error# Undeclared identifier: X\n4')" "1+1" "x" "2*2"
run_args 1 "$(printf '2\n#Error# Undeclared identifier: X')" "1+1" "x"
run_args 1 "#Error# Undeclared identifier: X" "x" "--list"
# A character Windows-1251 cannot hold.
run_args 2 "" "'中'"
run_args 64 "" "--no-such-option"
# Without arguments and without a terminal, standard input is read as by --batch.
run_args 0 "" </dev/null
run_args 0 "" -- </dev/null
run_args 64 "" --batch --interactive
run_args 0 "$("$cli" --help)" "--help"

# One line out per line in, escaped; a CR ending a line is dropped.
run_batch 0 "$(printf '%s\n' '3' \
    '#Error# Standard function call error: ) expected: \r\n2 + sin(x <<< ' \
    '#Error# Empty source code\r\nUnknown lexeme:: ' 'a\\b' '6')" \
    '1+2\n2 + sin(x\r\n\n'"'"'a\\b'"'"'\n2*3'
# The run stops at a line that Windows-1251 cannot hold; the lines before it are answered.
run_batch 2 "1" '1\n'"'"'中'"'"'\n3\n'
run_batch 0 "" ''

# Failures are explained on stderr.
err=$("$cli" "'中'" 2>&1 >/dev/null)
check "conversion message" 0 "quorvel-cli: expression: character U+4E2D at byte 1 has no Windows-1251 form" 0 "$err"
for args in --batch ""; do
    err=$(printf '1\n2\n\xff\n' | "$cli" $args 2>&1 >/dev/null)
    check "batch conversion message (arguments: $args)" 0 \
        "quorvel-cli: line 3: invalid UTF-8 at byte 0" 0 "$err"
done

# Calculations: options act in order on one calculation; --batch runs after them.
work=$(mktemp -d)
run_args 0 "5" --store 'Var1=2 * 3' --expr '2 + 3' --save "$work/f.clc"
expected_file=$(printf 'VarName:\r\nFormula:2 + 3\r\nValue:00040035\r\nVarName:Var1\r\nFormula:2 * 3\r\nValue:00040036\r\n' | od -c)
check "saved example file" 0 "$expected_file" 0 "$(od -c < "$work/f.clc")"
run_args 0 "$(printf 'Var1\t6\t2 * 3\nW\t60\tVar1 * 10')" \
    --open "$work/f.clc" --store 'W=Var1 * 10' --list
run_args 0 "$(printf 'p\t5\t5\nq\t6\tp + 1\nr\t7\tq + 1')" \
    --store 'p=1' --store 'q=p + 1' --store 'r=q + 1' --store 'p=5' --recalc --list
# --list escapes backslash, CR and LF in values and formulas.
listed=$(printf '%s\t%s\t%s\n%s\t%s\t%s' s 1.5 '1\r\n+ 0.5' t 'a\\b' "'a\\\\b'")
run_args 0 "$listed" --store "$(printf 's=1\r\n+ 0.5')" --store "t='a\\b'" --list
out=$(printf 'Var1 + 1\n' | "$cli" --batch --open "$work/f.clc" 2>/dev/null)
check "batch after the options" 0 "7" "$?" "$out"
run_args 1 "" --store 'e=1/0'
run_args 5 "" --open "$work/missing.clc" '1'
printf 'VarName:\r\n' > "$work/bad.clc"
run_args 5 "" --open "$work/bad.clc"
run_args 5 "" --save "$work/no/such/dir.clc"
run_args 64 "" --store 'no_equals_sign'
run_args 64 "" --store '1x=2'
run_args 64 "" --open
rm -rf "$work"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
