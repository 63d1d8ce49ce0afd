#!/bin/sh
# Instructions of the plain-shape scenes under callgrind, 100 shapes each, after a warm-up.
#   shapes_bench.sh path/to/bench_shapes
set -eu
bench=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# glibc would otherwise clear and copy with rep stosb/movsb, which callgrind counts as one
# instruction.
export GLIBC_TUNABLES=glibc.cpu.x86_rep_stosb_threshold=100000000:glibc.cpu.x86_rep_movsb_threshold=100000000
printf '%-18s %14s %12s\n' scene instructions per-shape
for scene in lines1 lines3 lines3square hlines vlines rects fillrects roundedrects \
  fillroundedrects circles fillcircles ellipses fillellipses polygons1 polygons3 polygons3xor \
  polygons3flat fillpolygons arcs1 arcs3 ellipticarcs3 gradients; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$scene.out" --collect-atstart=no \
    --toggle-collect=BENCH_Measured "$bench" "$scene" >"$out/$scene.txt" 2>"$out/$scene.log"
  ir=$(sed -n 's/^summary: *//p' "$out/$scene.out")
  printf '%-18s %14d %12d\n' "$scene" "$ir" "$((ir / 100))"
done
