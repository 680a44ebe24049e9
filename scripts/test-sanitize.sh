#!/usr/bin/env bash
# Runs every test of a sanitizer build (cmake -DLARIAT_SANITIZE=ON) with the sanitizers set to stop at
# the first error and fail the test: make test-sanitize builds one in build-sanitize and calls this.
# Usage: test-sanitize.sh [BUILD [JOBS [more ctest arguments, e.g. -R Pointers]]]
# The options are explained in docs/testing.md; any ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS already
# set come after ours and so win.
set -euo pipefail
build=${1:-build-sanitize}
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
shift $(($# < 2 ? $# : 2))
here="$(cd "$(dirname "$0")" && pwd)"

if ! grep -q '^LARIAT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "$build is not a sanitizer build (configure it with -DLARIAT_SANITIZE=ON)" >&2
  exit 2
fi

asan=detect_leaks=1:halt_on_error=1:abort_on_error=0:handle_abort=1:strict_string_checks=1
asan+=:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=0
export ASAN_OPTIONS="$asan${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/sanitize/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

exec ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
