#!/usr/bin/env bash
# Builds ordelLab and runs every test: the normal build (warnings as errors), the installed
# program and its Debian package, the core under
# ASan + UBSan and under ThreadSanitizer, and a short bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${ORDEL_FUZZ_SECONDS:-15}

configure() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORDEL_WERROR=ON "$@" >/dev/null
}

echo "== normal build"
configure build/release
cmake --build build/release
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== install into a temporary prefix and the Debian package"
./scripts/check-install.sh build/release

echo "== core under ASan + UBSan"
configure build/asan -DORDEL_SANITIZE=address -DORDEL_BUILD_UI=OFF -DORDEL_BUILD_BENCH=OFF
cmake --build build/asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== core under ThreadSanitizer"
configure build/tsan -DORDEL_SANITIZE=thread -DORDEL_BUILD_UI=OFF -DORDEL_BUILD_BENCH=OFF
cmake --build build/tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"

echo "== fuzz targets, ${fuzz_seconds} s each (clang, ASan + UBSan)"
CXX=clang++ configure build/fuzz -DORDEL_SANITIZE=address -DORDEL_FUZZ=ON \
  -DORDEL_BUILD_UI=OFF -DORDEL_BUILD_BENCH=OFF -DORDEL_FUZZ_SECONDS="$fuzz_seconds"
cmake --build build/fuzz
ctest --test-dir build/fuzz --output-on-failure -L fuzz
