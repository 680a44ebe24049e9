#!/usr/bin/env bash
# The web build's own tools and libraries, opt-in (make web runs it; the native build never does).
# Debian's emscripten, a headless Chromium and the tools that unpack Debian's source packages; then
# SDL2, Bullet and SQLite from Debian's sources and Recast/Detour from third_party/, each compiled
# for wasm once into DEPS/prefix. Safe to run again: what is there is not fetched or built again.
# Usage: scripts/web-deps.sh DEPS_FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
deps="$(mkdir -p "${1:?the folder for the web libraries}" && cd "$1" && pwd)"
prefix="$deps/prefix"
mkdir -p "$deps/src" "$prefix"

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# emcc runs its JavaScript tools under node and needs Debian's node-acorn, which a node from another
# source than Debian does not look for on its own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

packages=(emscripten chromium-headless-shell dpkg-dev xz-utils tcl fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The browser test's driver runs under node and comes from npm; a node from elsewhere may bring its own.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Source packages need a deb-src line for the same mirror and suites as the binary ones.
debian_source_list=/etc/apt/sources.list.d/lariat-deb-src.sources
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | "${as_root[@]}" tee "$debian_source_list" >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${as_root[@]}" tee "${debian_source_list%.sources}.list" >/dev/null
  fi
  "${as_root[@]}" apt-get update -qq
fi

# apt-get source unpacks NAME-VERSION/ into the working folder; the newest such folder is the one.
source_of() {
  local pkg="$1" dir
  dir="$(ls -d "$deps/src/$pkg"/*/ 2>/dev/null | head -n1 || true)"
  if [ -z "$dir" ]; then
    mkdir -p "$deps/src/$pkg"
    (cd "$deps/src/$pkg" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web: could not fetch Debian's source package $pkg" >&2; exit 1; }
    dir="$(ls -d "$deps/src/$pkg"/*/ | head -n1)"
  fi
  echo "${dir%/}"
}

# Every library is compiled as the game is: with threads (the game's helper threads run as workers)
# and with the browser's own exceptions (app/web/WebLibraries.cmake says why); a prefix built with other
# flags is built again.
web_flags="-pthread -fwasm-exceptions -O2"
if [ "$(cat "$prefix/.flags" 2>/dev/null)" != "$web_flags" ]; then
  rm -f "$prefix"/.built-*
  echo "$web_flags" > "$prefix/.flags"
fi

cmake_web() {
  local name="$1" src="$2"; shift 2
  [ -f "$prefix/.built-$name" ] && return 0
  echo "web: building $name for wasm"
  rm -rf "$deps/build-$name"
  emcmake cmake -S "$src" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$web_flags" -DCMAKE_CXX_FLAGS="$web_flags" "$@" >"$deps/build-$name.log" 2>&1 \
    && cmake --build "$deps/build-$name" -j "$(nproc)" >>"$deps/build-$name.log" 2>&1 \
    && cmake --install "$deps/build-$name" >>"$deps/build-$name.log" 2>&1 \
    || { echo "web: building $name failed; see $deps/build-$name.log" >&2; exit 1; }
  touch "$prefix/.built-$name"
}

cmake_web sdl2 "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=ON

cmake_web bullet "$(source_of bullet)" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_BULLET3=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF

cmake_web recast "$root/third_party/recastnavigation"

# SQLite's source package is its full tree: the one-file amalgamation is made from it (with tclsh),
# then compiled as the native package is, with the file system's own locking left to emscripten.
if [ ! -f "$prefix/.built-sqlite" ]; then
  echo "web: building sqlite for wasm"
  src="$(source_of sqlite3)"
  rm -rf "$deps/build-sqlite" && mkdir -p "$deps/build-sqlite"
  (cd "$deps/build-sqlite" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null) \
    >"$deps/build-sqlite.log" 2>&1 || { echo "web: making SQLite's amalgamation failed; see $deps/build-sqlite.log" >&2; exit 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc $web_flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA \
    -c "$deps/build-sqlite/sqlite3.c" -o "$deps/build-sqlite/sqlite3.o" >>"$deps/build-sqlite.log" 2>&1 \
    && emar rcs "$prefix/lib/libsqlite3.a" "$deps/build-sqlite/sqlite3.o" \
    && cp "$deps/build-sqlite/sqlite3.h" "$deps/build-sqlite/sqlite3ext.h" "$prefix/include/" \
    || { echo "web: compiling SQLite failed; see $deps/build-sqlite.log" >&2; exit 1; }
  touch "$prefix/.built-sqlite"
fi

# The header-only libraries come from Debian's packages as the native build's do; copied beside the
# others so the web build never searches the system's own include folder (its C library is not ours).
for dir in nlohmann glm stb; do
  [ -d "$prefix/include/$dir" ] || cp -r "/usr/include/$dir" "$prefix/include/$dir"
done

# The browser test's driver (tests/web/package.json), from the npm registry; it drives Debian's
# Chromium and downloads no browser of its own.
tests_dir="$(dirname "$deps")/browser-test"
mkdir -p "$tests_dir"
cp "$root/tests/web/package.json" "$tests_dir/package.json"
[ -d "$tests_dir/node_modules/puppeteer-core" ] || (cd "$tests_dir" && npm install --no-audit --no-fund --silent >/dev/null)
