#!/usr/bin/env bash
# Builds the worker and window tests with ThreadSanitizer and runs them:
# scripts/tsan.sh [gtest options...]. Qt itself is not instrumented: the
# hand-off of a worker's result to the receiver's thread is annotated where
# it happens (core/Worker.h), and tests/tsan.supp names the reports that come
# from inside Qt alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-tsan"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_SANITIZE_THREAD=ON \
  -DTAVRIN_BUILD_BENCH=OFF -DTAVRIN_WERROR=ON >/dev/null
targets=(tests_core tests_session tests_viewer tests_forms tests_files tests_index tests_export tests_calendar)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
# A report fails the test that caused it. Memory calls made inside Qt and
# GLib themselves (their thread pools, their event loops' wake-up files) are
# not checked: those libraries are not instrumented, so TSan cannot see their
# locks and would report their own hand-offs. The export tests run pdftotext
# through QProcess, whose child only sets up and execs.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:ignore_noninstrumented_modules=1:die_after_fork=0:halt_on_error=1:second_deadlock_stack=1"
status=0
for target in "${targets[@]}"; do
  echo "== $target"
  "$dir/tests/$target" --gtest_brief=1 "$@" || status=1
done
exit "$status"
