#!/usr/bin/env bash
# Runs every benchmark program of the build; each ends with its `bench <name>: <value> <unit>` lines.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
# The web build's download and start in the headless browser, when make web has built it.
web=${WEB_BUILD:-build-web}
if [ -f "$web/index.html" ] && [ -d "$web/browser-test/node_modules/puppeteer-core" ]; then
  echo "== web"
  node tests/web/browser-test.mjs "$PWD" "$PWD/$web" start rate || status=1
fi
exit $status
