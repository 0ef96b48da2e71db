#!/usr/bin/env bash
# Installs what is missing, builds, starts the device simulator on /tmp/ttyV0 and launches
# ordelLab.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release
echo "The program window is still being built: nothing to launch yet."
