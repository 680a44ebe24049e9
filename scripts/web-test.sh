#!/usr/bin/env bash
# The browser test (tests/web/browser-test.mjs) against the web build, as the suite runs it.
# Usage: scripts/web-test.sh WEB_BUILD [--sanitized | --why-skipped] [PHASE...]
# Without the web toolchain or build it says what is missing and exits 77, which the suite counts as
# skipped; with LARIAT_WEB_TEST_REQUIRED=1 (CI) that is a failure instead. --sanitized: the suite of
# the sanitizer build, where the web build (not built with the sanitizers) would only run again.
# --why-skipped only says why the suite skipped it, if it did (make test prints it last).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="${1:?the web build folder}"
shift
if [ "${1:-}" = "--sanitized" ]; then
  echo "browser test skipped: the sanitizer build's suite does not run it; the web build is not sanitized and the regular suite runs it"
  exit 77
fi

why=""
if ! command -v node >/dev/null; then
  why="node is not installed (make web installs the web toolchain)"
elif [ ! -f "$web/index.html" ] || [ ! -f "$web/index.wasm" ]; then
  why="there is no web build in $web (make web builds it)"
elif [ ! -d "$web/browser-test/node_modules/puppeteer-core" ]; then
  why="puppeteer-core is not installed in $web/browser-test (make web installs it)"
elif ! command -v "${LARIAT_CHROMIUM:-chromium-headless-shell}" >/dev/null && ! command -v chromium >/dev/null; then
  why="no chromium-headless-shell or chromium (make web installs Debian's chromium-headless-shell)"
fi
if [ "${1:-}" = "--why-skipped" ]; then
  [ -z "$why" ] || echo "browser test skipped: $why"
  exit 0
fi
if [ -n "$why" ]; then
  if [ "${LARIAT_WEB_TEST_REQUIRED:-0}" = "1" ]; then
    echo "browser test failed: $why" >&2
    exit 1
  fi
  echo "browser test skipped: $why"
  exit 77
fi
exec node "$root/tests/web/browser-test.mjs" "$root" "$(cd "$web" && pwd)" "$@"
