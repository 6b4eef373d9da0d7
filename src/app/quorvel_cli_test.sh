#!/usr/bin/env bash
# The cases of quorvel-cli: what it prints and its exit status. Every case_* function is one
# CTest case, registered by name in src/app/CMakeLists.txt.
# Usage: quorvel_cli_test.sh PATH-TO-quorvel-cli [CASE...]   (without CASE: every case)
set -u
cli="$1"
shift
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME EXPECTED-STATUS EXPECTED-STDOUT ACTUAL-STATUS ACTUAL-STDOUT
check() {
    if [ "$2" != "$4" ] || [ "$3" != "$5" ]; then
        failed=1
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

case_EvaluatesAnExpressionArgument() {
    run_args 0 "3" "1+2"
    run_args 0 "5.3 [KM]" "5 [km] + 300 [m]"
    run_args 0 "-3" "--" "-5+2"
    run_args 0 "-3" "-5+2"
}

case_ReadsAndWritesUtf8AndComputesInWindows1251() {
    run_args 0 "Да ±" "'Да' && ' ±'"
    run_args 0 "ДА" "да"
}

case_PrintsAnErrorValueOnOneLineWithStatus1() {
    run_args 1 "#Error# Standard function call error: ) expected: 2 + sin(x <<< " "2 + sin(x"
    run_args 1 "#Error# Empty source code Unknown lexeme:: " ""
}

case_EvaluatesArgumentsInOrderAndExitsWithTheLastStatus() {
    run_args 0 "$(printf '2\n#Error# Undeclared identifier: X\n4')" "1+1" "x" "2*2"
    run_args 1 "$(printf '2\n#Error# Undeclared identifier: X')" "1+1" "x"
    run_args 1 "#Error# Undeclared identifier: X" "x" "--list"
}

case_RefusesACharacterWithoutAWindows1251FormWithStatus2() {
    run_args 2 "" "'中'"
    local err
    err=$("$cli" "'中'" 2>&1 >/dev/null)
    check "conversion message" 0 \
        "quorvel-cli: expression: character U+4E2D at byte 1 has no Windows-1251 form" 0 "$err"
}

case_RefusesABadCommandLineWithStatus64() {
    run_args 64 "" "--no-such-option"
    run_args 64 "" --batch --interactive
    run_args 64 "" --store 'no_equals_sign'
    run_args 64 "" --store '1x=2'
    run_args 64 "" --open
}

case_WithoutArgumentsAndATerminalReadsStandardInputAsBatch() {
    run_args 0 "" </dev/null
    run_args 0 "" -- </dev/null
}

case_HelpExplainsTheOptions() {
    run_args 0 "$("$cli" --help)" "--help"
}

case_BatchAnswersEachLineOnOneEscapedLine() {
    # A CR ending a line is dropped.
    run_batch 0 "$(printf '%s\n' '3' \
        '#Error# Standard function call error: ) expected: \r\n2 + sin(x <<< ' \
        '#Error# Empty source code\r\nUnknown lexeme:: ' 'a\\b' '6')" \
        '1+2\n2 + sin(x\r\n\n'"'"'a\\b'"'"'\n2*3'
    run_batch 0 "" ''
}

case_BatchStopsAtALineWithoutAWindows1251Form() {
    # The lines before it are answered.
    run_batch 2 "1" '1\n'"'"'中'"'"'\n3\n'
    local err args
    for args in --batch ""; do
        err=$(printf '1\n2\n\xff\n' | "$cli" $args 2>&1 >/dev/null)
        check "batch conversion message (arguments: $args)" 0 \
            "quorvel-cli: line 3: invalid UTF-8 at byte 0" 0 "$err"
    done
}

case_SavesTheCalculationInTheFileFormat() {
    run_args 0 "5" --store 'Var1=2 * 3' --expr '2 + 3' --save "$work/f.clc"
    local expected_file
    expected_file=$(printf 'VarName:\r\nFormula:2 + 3\r\nValue:00040035\r\nVarName:Var1\r\nFormula:2 * 3\r\nValue:00040036\r\n' | od -c)
    check "saved example file" 0 "$expected_file" 0 "$(od -c <"$work/f.clc")"
}

case_OptionsActInOrderOnOneCalculation() {
    run_args 0 "5" --store 'Var1=2 * 3' --expr '2 + 3' --save "$work/f.clc"
    run_args 0 "$(printf 'Var1\t6\t2 * 3\nW\t60\tVar1 * 10')" \
        --open "$work/f.clc" --store 'W=Var1 * 10' --list
    run_args 0 "$(printf 'p\t5\t5\nq\t6\tp + 1\nr\t7\tq + 1')" \
        --store 'p=1' --store 'q=p + 1' --store 'r=q + 1' --store 'p=5' --recalc --list
    run_args 1 "" --store 'e=1/0'
}

case_ListEscapesBackslashCrAndLf() {
    local listed
    listed=$(printf '%s\t%s\t%s\n%s\t%s\t%s' s 1.5 '1\r\n+ 0.5' t 'a\\b' "'a\\\\b'")
    run_args 0 "$listed" --store "$(printf 's=1\r\n+ 0.5')" --store "t='a\\b'" --list
}

case_BatchRunsAfterTheOtherOptions() {
    run_args 0 "5" --store 'Var1=2 * 3' --expr '2 + 3' --save "$work/f.clc"
    local out
    out=$(printf 'Var1 + 1\n' | "$cli" --batch --open "$work/f.clc" 2>/dev/null)
    check "batch after the options" 0 "7" "$?" "$out"
}

case_FileFailuresExitWithStatus5() {
    run_args 5 "" --open "$work/missing.clc" '1'
    printf 'VarName:\r\n' >"$work/bad.clc"
    run_args 5 "" --open "$work/bad.clc"
    run_args 5 "" --save "$work/no/such/dir.clc"
}

case_TraceExplainsEachStepOnATabSeparatedLine() {
    local t=$'\t'
    run_args 0 "$(printf '%s\n' \
        "step${t}0${t}1:7${t}*${t}ok${t}6 ±0.3${t}2±0.1${t}3" \
        "step${t}0${t}2:1${t}SQRT${t}ok${t}2${t}4" \
        "step${t}0${t}1:11${t}+${t}ok${t}8 ±0.3${t}6 ±0.3${t}2" \
        "result${t}8 ±0.3")" \
        --trace "$(printf '2±0.1 * 3 +\nSQRT(4)')"
    # Variables read by name; a TAB in a text is escaped; the failing step ends the steps.
    run_args 1 "$(printf '%s\n' \
        "step${t}0${t}1:1${t}a${t}ok${t}a\\tb" \
        "step${t}0${t}1:3${t}&&${t}ok${t}a\\tb!${t}a\\tb${t}!" \
        "result${t}a\\tb!" \
        "step${t}0${t}1:3${t}/${t}error${t}Division by zero or denominator interval contains zero${t}1${t}0" \
        "result${t}#Error# Execution error. Command: /: Division by zero or denominator interval contains zero\\r\\n1 / 0 + <<<  2")" \
        --store "a='a${t}b'" --trace "a && '!'" "1 / 0 + 2"
    # Without --trace an expression prints its bare result, before and after it.
    run_args 0 "$(printf '%s\n' 3 "step${t}0${t}1:2${t}+${t}ok${t}5${t}2${t}3" "result${t}5")" \
        "1+2" --trace "2+3"
}

case_BatchWithTraceExplainsEveryLine() {
    local t=$'\t'
    local out
    out=$(printf '1+2\n\n' | "$cli" --batch --trace 2>/dev/null)
    check "batch with trace" 0 "$(printf '%s\n' "step${t}0${t}1:2${t}+${t}ok${t}3${t}1${t}2" \
        "result${t}3" "result${t}#Error# Empty source code\\r\\nUnknown lexeme:: ")" "$?" "$out"
}

case_StaleListsTheVariablesLeftBehind() {
    # r, q, p in that order: one --recalc leaves r behind; --list keeps its format.
    run_args 0 "$(printf 'r\nq\n---\nr\n---\nr\t7\tq + 1\nq\t6\tp + 1\np\t5\t5\n---')" \
        --store 'r=1' --store 'q=1' --store 'p=1' --store 'q=p + 1' --store 'r=q + 1' \
        --store 'p=5' --stale --expr "'---'" --recalc --stale --expr "'---'" --recalc --stale \
        --list --expr "'---'"
    run_args 0 "5" --store 'p=1' --store 'q=p + 1' --expr '2 + 3' --save "$work/s.clc"
    run_args 0 "" --open "$work/s.clc" --stale
    run_args 0 "q" --open "$work/s.clc" --store 'p=2' --stale
}

case_BudgetRanksTheInputsWithADeviation() {
    local t=$'\t'
    run_args 0 "$(printf '%s\n' "result${t}15 ±2.1 [M]" \
        "input${t}10±0.1[M]${t}1:1${t}±0.1${t}5%" "input${t}5±2[M]${t}1:16${t}±2${t}100%" \
        "result${t}4 ±(2.25;1.75)" "input${t}2±0.5${t}a 1:1${t}±1${t}100%" \
        "input${t}2±0.5${t}a 1:5${t}±1${t}100%" "result${t}6")" \
        --store 'a=2 ± 0.5' --budget '10 ± 0.1 [m] + 5 ± 2 [m]' 'a * a' '2*3'
    # With --trace the steps come first; in --batch every line has its explanation.
    local out
    out=$(printf 'a*3 + 1±0.1\n' | "$cli" --store 'a=2 ± 0.5' --budget --trace --batch 2>/dev/null)
    check "batch with budget and trace" 0 "$(printf '%s\n' "step${t}0${t}1:1${t}a${t}ok${t}2±0.5" \
        "step${t}0${t}1:2${t}*${t}ok${t}6 ±1.5${t}2±0.5${t}3" \
        "step${t}0${t}1:5${t}+${t}ok${t}7 ±1.6${t}6 ±1.5${t}1±0.1" "result${t}7 ±1.6" \
        "input${t}2±0.5${t}a 1:1${t}±1.5${t}100%" "input${t}1±0.1${t}1:7${t}±0.1${t}7%")" \
        "$?" "$out"
    run_args 1 "result${t}#Error# Execution error. Command: /: Division by zero or denominator \
interval contains zero\\r\\n1 ± 0.1 / 0 <<< " \
        --budget '1 ± 0.1 / 0'
}

if [ $# -eq 0 ]; then
    set -- $(declare -F | awk '$3 ~ /^case_/ {print $3}')
fi
for name in "$@"; do
    if ! declare -F "$name" >/dev/null; then
        echo "no such case: $name"
        exit 2
    fi
    "$name"
done
exit "$failed"
