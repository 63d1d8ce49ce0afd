#!/bin/sh
# Instructions of the repaint scenes under callgrind, 100 steps each (a change and a
# WM_Exec), after a warm-up.
#   wm_bench.sh path/to/bench_wm
set -eu
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# glibc would otherwise clear and copy with rep stosb/movsb, which callgrind counts as one
# instruction.
export GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=100000000:glibc.cpu.x86_rep_movsb_threshold=100000000
printf '%-12s %14s %12s\n' scene instructions per-step
for scene in idle move invalidate hideshow; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$scene.out" --collect-atstart=no \
    --toggle-collect=BENCH_Measured "$bench" "$scene" >"$out/$scene.txt" 2>"$out/$scene.log"
  ir=$(sed -n 's/^summary: *//p' "$out/$scene.out")
  printf '%-12s %14d %12d\n' "$scene" "$ir" "$((ir / 100))"
done
