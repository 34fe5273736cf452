#!/usr/bin/env bash
# Sets everything up, checks the translations, builds Tavrin and runs the
# whole test suite twice: once in an optimised build, once built with
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs every fuzz target
# briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Every fuzz target for a short while on top of the tests (TAVRIN_FUZZ_SECONDS
# per target, 30 by default; 0 skips them).
fuzz_seconds="${TAVRIN_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
  "$root/scripts/setup.sh" --fuzz
else
  "$root/scripts/setup.sh"
fi
export QT_QPA_PLATFORM=offscreen

# Every translation complete for the texts the sources have now.
"$root/scripts/check-translations.sh"

"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON
(cd "$root/build" && ctest --output-on-failure -j "$(nproc)")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_BUILD_BENCH=OFF \
  -DTAVRIN_WERROR=ON
(cd "$root/build-asan" && ctest --output-on-failure -j "$(nproc)")

if [ "$fuzz_seconds" -gt 0 ]; then
  "$root/scripts/fuzz.sh" "$fuzz_seconds"
fi
