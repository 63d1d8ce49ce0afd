#!/bin/sh
# Instructions per character of GUI_Font6x8 text, opaque and transparent, counted by
# callgrind. Usage: text_bench.sh path/to/bench_text_font6x8
set -eu
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for mode in Opaque Trans; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$mode.out" \
    --toggle-collect="BENCH_Draw$mode" "$bench" >/dev/null 2>"$out/$mode.log"
  ir=$(sed -n 's/^summary: *//p' "$out/$mode.out")
  echo "$mode: $ir instructions for 1000 characters, $((ir / 1000)) per character"
done
