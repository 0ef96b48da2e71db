#!/usr/bin/env bash
# Builds ordelLab and runs every test with the presets of CMakePresets.json: the release build
# (warnings as errors), clang-tidy over the program's sources, the installed program and its
# Debian package, the core under ASan + UBSan, the core and the window layer under
# ThreadSanitizer, and a short bounded run of every fuzz target.
#   ./test.sh           everything (what CI runs)
#   ./test.sh --quick   the release build and its tests only
set -euo pipefail
cd "$(dirname "$0")"

quick=false
case "${1:-}" in
  "") ;;
  --quick) quick=true ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh

jobs=$(nproc)
fuzz_seconds=${ORDEL_FUZZ_SECONDS:-15}

run_preset() {  # preset, extra cmake arguments...
  local preset=$1; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j "$jobs"
}

echo "== release build"
run_preset release
$quick && exit 0

echo "== clang-tidy over the program's sources"
./scripts/clang-tidy.sh build/release

echo "== install into a temporary prefix and the Debian package"
./scripts/check-install.sh build/release

echo "== core under ASan + UBSan"
run_preset asan

echo "== core and window tests under ThreadSanitizer"
run_preset tsan

echo "== fuzz targets, ${fuzz_seconds} s each (clang, ASan + UBSan)"
run_preset fuzz -DORDEL_FUZZ_SECONDS="$fuzz_seconds"
