#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 30), starting from the committed seed corpus. New findings are written to
# build-fuzz/findings/<target>/; a crash, leak or timeout fails the script.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# TAVRIN_FUZZ_BUILD names another build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
"$root/scripts/setup.sh" --fuzz
build="${TAVRIN_FUZZ_BUILD:-$root/build-fuzz}"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON -DTAVRIN_BUILD_TESTS=OFF -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_WERROR=ON
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sed 's/^fuzz_//' | sort)
fi
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  echo "== fuzz_$target for ${seconds}s"
  if ! (cd "$findings" && "$build/fuzz/fuzz_$target" "$findings" "$corpus" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
        2>"$findings/log.txt"); then
    echo "fuzz_$target FAILED: see $findings/log.txt"
    tail -n 40 "$findings/log.txt"
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$findings/log.txt" | tail -n 2
  fi
done
exit $status
