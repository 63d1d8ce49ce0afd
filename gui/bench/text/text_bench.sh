#!/bin/sh
# Instructions per character of 1000 characters of text under callgrind, after a warm-up:
# the default font and a 4-bpp antialiased one, opaque and transparent.
#   text_bench.sh path/to/bench_text
set -eu
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# glibc would otherwise clear and copy with rep stosb/movsb, which callgrind counts as one
# instruction.
export GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=100000000:glibc.cpu.x86_rep_movsb_threshold=100000000
printf '%-16s %14s %14s %6s\n' scene instructions per-character goal
for scene in font6x8-opaque:- font6x8-trans:- aa4-opaque:2200 aa4-trans:2500; do
  name=${scene%:*}
  goal=${scene#*:}
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" --collect-atstart=no \
    --toggle-collect=BENCH_Measured "$bench" "$name" >"$out/$name.txt" 2>"$out/$name.log"
  ir=$(sed -n 's/^summary: *//p' "$out/$name.out")
  printf '%-16s %14d %14d %6s\n' "$name" "$ir" "$((ir / 1000))" "$goal"
done
