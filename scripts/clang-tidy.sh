#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's own sources (the core
# layers, the picture, the window layer and the tools; not the tests, benchmarks or fuzz
# targets), with the compile commands of a configured build, all cores at once. Any finding
# fails the run.
#   scripts/clang-tidy.sh [BUILD_DIR]    default build/release
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure that build first" >&2
  exit 2
fi

folders='core|model|link|display|files|app|measure|session|remote|analysis|history|spectrum|viewer|picture|ui|tools'
run-clang-tidy -quiet -j "$(nproc)" -p "$build" "^$PWD/($folders)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2 || cat "$build/clang-tidy.log" >&2
  echo "clang-tidy found the above (the whole output: $build/clang-tidy.log)" >&2
  exit 1
}
echo "clang-tidy: no findings"
