#!/usr/bin/env bash
# Builds the PCX fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs it on the seed corpus. Extra arguments go to libFuzzer, for example
#   fuzz/run.sh -runs=1000000        (the default)
#   fuzz/run.sh -max_total_time=600
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$here/../src
out=${FUZZ_OUT:-$here/../build-fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++17 -O2 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" "$here/pcx_fuzz.cpp" "$src/platform/pcxdecode.cpp" "$src/platform/pcxcolour.cpp" \
  -o "$out/pcx_fuzz"
args=("$@")
((${#args[@]})) || args=(-runs=1000000)
# New finds go to the build folder's corpus; the seeds in fuzz/corpus stay as committed.
exec "$out/pcx_fuzz" -max_len=8192 -print_final_stats=1 "${args[@]}" "$out/corpus" "$here/corpus"
