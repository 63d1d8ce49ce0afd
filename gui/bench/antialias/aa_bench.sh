#!/bin/sh
# Instructions of the antialiasing scenes under callgrind, after a warm-up, against their goals.
#   aa_bench.sh path/to/bench_aa
set -eu
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# glibc would otherwise clear and copy with rep stosb/movsb, which callgrind counts as one
# instruction.
export GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=100000000:glibc.cpu.x86_rep_movsb_threshold=100000000
run() {
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" --collect-atstart=no \
    --toggle-collect=BENCH_Measured "$bench" "$1" >"$out/$1.txt" 2>"$out/$1.log"
  sed -n 's/^summary: *//p' "$out/$1.out"
}
ir=$(run lines1)
echo "100 lines, pen 1:     $ir instructions (goal 3300000)"
ir=$(run lines3)
echo "100 lines, pen 3:     $ir instructions (goal 3600000)"
ir=$(run circles)
echo "50 circles, radius 20: $ir instructions (goal 850000)"
