#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan)
# through CMake's TILVEN_FUZZ option and runs them on their seed corpora.
#   fuzz/run.sh                          every target, 1000000 runs each
#   fuzz/run.sh grf script               only these
#   fuzz/run.sh pcx -- -max_total_time=600   arguments after -- go to libFuzzer
# Targets: pcx (decoder and colour choice), grf (renderer, in three screens),
# script (script parser), imagesize (grfmake's header readers against its
# decoders, run once for each kind of picture on that kind's seeds, as
# imagesize-KIND). New finds go to build-fuzz/corpus-TARGET; the seeds in
# fuzz/corpus/TARGET stay as committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${FUZZ_OUT:-$here/../build-fuzz}
targets=()
while (($#)) && [ "$1" != "--" ]; do targets+=("$1"); shift; done
(($#)) && shift
args=("$@")
((${#targets[@]})) || targets=(pcx grf script imagesize)
((${#args[@]})) || args=(-runs=1000000)

CC=clang CXX=clang++ cmake -S "$here/.." -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILVEN_FUZZ=ON \
  -DTILVEN_TESTS=OFF -DTILVEN_BENCHMARKS=OFF >/dev/null
cmake --build "$out" -j2 --target "${targets[@]/%/_fuzz}"

declare -A maxlen=([pcx]=8192 [grf]=2048 [script]=8192 [imagesize]=4096)
for t in "${targets[@]}"; do
  if [ "$t" = imagesize ]; then
    for seeds in "$here"/corpus/imagesize/*/; do
      kind=$(basename "$seeds")
      mkdir -p "$out/corpus-imagesize-$kind"
      echo "== imagesize-$kind"
      FUZZ_EXTENSION=$kind "$out/imagesize_fuzz" -max_len=4096 -rss_limit_mb=1024 -malloc_limit_mb=256 \
        -print_final_stats=1 "${args[@]}" "$out/corpus-imagesize-$kind" "$seeds"
    done
    continue
  fi
  mkdir -p "$out/corpus-$t"
  echo "== $t"
  "$out/${t}_fuzz" -max_len="${maxlen[$t]}" -print_final_stats=1 "${args[@]}" "$out/corpus-$t" "$here/corpus/$t"
done
