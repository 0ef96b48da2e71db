#!/usr/bin/env bash
# The Record Viewer of the real program on a real X server, driven by real key and mouse events,
# with a simulated device streaming noise into a history of 1 MiB: Ctrl+H opens the viewer,
# which follows the newest record; Left steps back and the record shown stays while newer ones
# come (two exports of it a moment apart are alike); the wheel over the plot zooms, a drag pans
# and a double-click fits the whole record again (the plot's pixels tell); a pinned record stays
# in the history after the ring has wrapped past it (the saved history files tell) and is the
# oldest one Home then shows.
#   viewer_window_x11_test.sh PATH_TO_ORDELLAB PATH_TO_ORDELSIM_DEVICE
set -euo pipefail
program=$1
simulator=$2
test_name=viewer_window_x11

# A device on a link no one else uses, streaming 100 records a second of noise.
for number in $(seq 200 255); do [ -e "/tmp/ttyV$number" ] || break; done
link=/tmp/ttyV$number
"$simulator" --port "$number" --rate 100 --ch1 noise --ch2 noise >/dev/null 2>&1 &
device_pid=$!
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
settings_text="[History]
MemoryMB=1"
program_arguments=(--port "$link" --run)
# shellcheck source-path=SCRIPTDIR source=x11_program.sh
source "$(dirname "$0")/x11_program.sh"
[ -e "$link" ] || fail "the simulated device did not start"

xdotool key ctrl+h
within 10 dialog_shown "Record Viewer" || fail "Ctrl+H did not open the Record Viewer"
viewer=$(dialog_shown "Record Viewer")
shown_windows="$main_window
$viewer"
eval "$(xdotool getwindowgeometry --shell "$viewer")"
# A point of the plot: below the two rows of controls, above the strips under it.
plot_x=$((WIDTH / 2))
plot_y=$((HEIGHT / 4))

focus_plot() {
  timeout 10 xdotool windowfocus --sync "$viewer" || fail "the viewer took no focus"
  xdotool mousemove --window "$viewer" "$plot_x" "$plot_y" click 1
  sleep 0.3
}
# The plot's pixels around the point, as a checksum.
plot_pixels() {
  sleep 0.5
  import -window "$viewer" -crop 400x120+$((plot_x - 200))+$((plot_y - 60)) rgb:- | md5sum
}
# The history as Save History... (by its key and a typed path) writes it: "number pinned" a line.
saved_history() {
  local file="$work/history-$1.orh"
  timeout 10 xdotool windowfocus --sync "$viewer" || fail "the viewer took no focus"
  xdotool key alt+s
  enter_path "Save history" "$file"
  within 10 file_written "$file" || fail "Save History wrote no file"
  /usr/bin/python3 - "$file" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"ORDELHIS", "no history file"
count = struct.unpack_from("<I", data, 10)[0]
at = 14
for _ in range(count):
    number, _, flags, label = struct.unpack_from("<QqBH", data, at)
    at += 19 + label + 54
    at += 1 + data[at]
    for _ in range(2):
        at += 4 + 2 * struct.unpack_from("<I", data, at)[0]
    print(number, flags & 1)
PYTHON
}
# The record shown, as Export Record... writes it.
exported() {
  local file="$work/record-$1.csv"
  timeout 10 xdotool windowfocus --sync "$viewer" || fail "the viewer took no focus"
  xdotool key alt+e
  enter_path "Export record" "$file"
  within 10 file_written "$file" || fail "Export Record wrote no file"
  echo "$file"
}

# Records come; Left steps back from the newest and the viewer stops following.
records_came() { [ "$(saved_history came | wc -l)" -ge 20 ]; }
within 30 records_came || fail "fewer than 20 records reached the history"
focus_plot
xdotool key Left
held=$(exported held)
sleep 1
cmp -s "$held" "$(exported later)" || fail "the record shown changed after Left stepped back"

# The wheel zooms in, a drag pans, a double-click shows the whole record as before.
whole=$(plot_pixels)
xdotool mousemove --window "$viewer" "$plot_x" "$plot_y" click --repeat 3 --delay 100 4
zoomed=$(plot_pixels)
[ "$zoomed" != "$whole" ] || fail "the wheel did not zoom"
xdotool mousedown 1 mousemove_relative --sync 60 0 mousemove_relative --sync 60 0 mouseup 1
panned=$(plot_pixels)
[ "$panned" != "$zoomed" ] || fail "the drag did not pan"
xdotool mousemove --window "$viewer" "$plot_x" "$plot_y" click --repeat 2 --delay 80 1
[ "$(plot_pixels)" = "$whole" ] || fail "the double-click did not show the whole record again"

# The record before the newest pinned (the oldest ones go within seconds at this rate); the ring
# wraps past it and it stays, the oldest of all.
focus_plot
xdotool key End Left
xdotool key alt+n
pinned=$(exported pinned)
pinned_number=$(saved_history pinned | awk '$2 == 1 { print $1 }')
[ -n "$pinned_number" ] || fail "Pinned pinned no record"
wrapped() {
  local history
  history=$(saved_history wrapped)
  [ "$(head -n 1 <<<"$history")" = "$pinned_number 1" ] &&
    [ "$(sed -n 2p <<<"$history" | cut -d' ' -f1)" -gt $((pinned_number + 1)) ]
}
within 60 wrapped || fail "the ring did not wrap past pinned record $pinned_number, or lost it"
focus_plot
xdotool key End Home
cmp -s "$pinned" "$(exported oldest)" || fail "Home did not show the pinned record"

exit_by_file_menu
grep -q '^\[Viewer\]' "$work/ordelLab.ini" || fail "the settings file has no [Viewer] section"
echo "viewer_window_x11: Ctrl+H opens the viewer, Left steps back and holds, wheel zoom, drag pan and double-click fit change the plot, pinned record $pinned_number kept after the ring wrapped"
