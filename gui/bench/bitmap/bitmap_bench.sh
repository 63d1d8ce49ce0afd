#!/bin/sh
# Instructions per pixel of a 100 x 100 bitmap in each format, counted by callgrind: the
# 16-bpp formats of PHOTO, the run-length encoded ones of each FLAT picture.
#   bitmap_bench.sh path/to/bench_bitmap PHOTO.png FLAT.png... (REPEATS in the environment)
set -eu
bench=$1
photo=$2
shift 2
repeats=${REPEATS:-20}
pixels=$((100 * 100))
# glibc would otherwise copy with rep movsb, which callgrind counts as one instruction.
export GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=100000000:glibc.cpu.x86_rep_movsb_threshold=100000000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
measure() { # case flat
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect=BENCH_Draw \
    --callgrind-out-file="$out/run.out" "$bench" "$1" "$photo" "$2" "$repeats" \
    >"$out/run.log" 2>&1
  ir=$(sed -n 's/^summary: *//p' "$out/run.out")
  awk -v c="$1" -v p="$3" -v ir="$ir" -v n="$((pixels * repeats))" \
    'BEGIN { printf "%-10s %-24s %12d %10.3f\n", c, p, ir / (n / 10000), ir / n }'
}
printf '%-10s %-24s %12s %10s\n' case picture per-bitmap per-pixel
for case in m565 m565-copy 565; do
  measure "$case" "$1" "$(basename "$photo")"
done
for flat in "$@"; do
  for case in rle8 rle4; do
    measure "$case" "$flat" "$(basename "$flat")"
  done
done
