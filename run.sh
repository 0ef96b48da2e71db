#!/usr/bin/env bash
# Installs what is missing, builds the program and the device simulator, starts the simulator on
# /tmp/ttyV0 and launches ordelLab. The build is the release build of ./test.sh, in the same
# folder with the same flags: the tests build on what this builds.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ordelLab ordelsim-device

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
ordelLab needs a display, and none is set (DISPLAY and WAYLAND_DISPLAY are empty).
  - On a desktop, run ./run.sh from a terminal of that desktop, or set DISPLAY (e.g. DISPLAY=:0).
  - Over ssh, connect with X forwarding: ssh -X ...
  - Without any screen, use a virtual one: xvfb-run -s "-screen 0 1024x768x24" ./run.sh
The build is done; the program is build/release/ui/ordelLab.
TEXT
  exit 1
fi

# The simulated scope, stopped when the program exits.
simulator=build/release/tools/ordelsim-device
"$simulator" --port 0 &
simulator_pid=$!
trap 'kill "$simulator_pid" 2>/dev/null || true; wait "$simulator_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e /tmp/ttyV0 ] && break
  kill -0 "$simulator_pid" 2>/dev/null || { echo "The device simulator did not start." >&2; exit 1; }
  sleep 0.1
done

# The program reads its settings beside itself; on a first run they point at the simulator.
cd build/release/ui
[ -e ordelLab.ini ] || printf '[COMM]\nPort=/tmp/ttyV0\n' > ordelLab.ini
./ordelLab
