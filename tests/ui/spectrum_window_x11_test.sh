#!/usr/bin/env bash
# The Spectrum window of the real program on a real X server, driven by real key and mouse
# events: Ctrl+F opens it beside the main window, Export Spectrum CSV... by its key and a typed
# path writes the spectrum of the demonstration record, the mouse wheel over the plot zooms the
# frequency axis and a double-click fits it again (the exports' settings lines say what it shows).
#   spectrum_window_x11_test.sh PATH_TO_ORDELLAB
set -euo pipefail
program=$1
test_name=spectrum_window_x11
# shellcheck source-path=SCRIPTDIR source=x11_program.sh
source "$(dirname "$0")/x11_program.sh"

xdotool key ctrl+f
within 10 dialog_shown "Spectrum" || fail "Ctrl+F did not open the Spectrum window"
spectrum=$(dialog_shown "Spectrum")
shown_windows="$main_window
$spectrum"
xdotool windowmove --sync "$spectrum" 0 660  # beside the main window (no window manager)
timeout 10 xdotool windowfocus --sync "$spectrum" || fail "the Spectrum window took no focus"

# The frequencies the plot shows, as Export Spectrum CSV... (by its key and a typed path) writes
# them in its settings line: "... | shown 0 Hz to 15 kHz". $1 names the file.
shown_span() {
  local file="$work/$1.csv"
  timeout 10 xdotool windowfocus --sync "$spectrum" || fail "the Spectrum window took no focus"
  xdotool key alt+e
  enter_path "Export Spectrum CSV" "$file"
  within 10 file_written "$file" || fail "Export Spectrum CSV wrote no file"
  grep -q '^frequency_Hz,CH1_dBV' "$file" ||
    fail "the export has no header for channel 1: $(head -c 600 "$file")"
  [ "$(grep -vc '^#' "$file")" -gt 100 ] || fail "the export has hardly any rows"
  grep '^# Spectrum:' "$file" | sed 's/.*| shown //'
}
whole=$(shown_span whole)

# The wheel over the plot zooms in; a double-click there shows the whole spectrum again.
eval "$(xdotool getwindowgeometry --shell "$spectrum")"
xdotool mousemove --window "$spectrum" $((WIDTH / 2)) $((HEIGHT / 3))
xdotool click --repeat 3 --delay 100 4
zoomed=$(shown_span zoomed)
[ "$zoomed" != "$whole" ] || fail "the wheel did not zoom: the plot still shows $whole"
xdotool mousemove --window "$spectrum" $((WIDTH / 2)) $((HEIGHT / 3))
xdotool click --repeat 2 --delay 80 1
fitted=$(shown_span fitted)
[ "$fitted" = "$whole" ] || fail "the double-click showed $fitted, not the whole $whole"

exit_by_file_menu
grep -q '^\[Spectrum\]' "$work/ordelLab.ini" || fail "the settings file has no [Spectrum] section"
echo "spectrum_window_x11: Ctrl+F opens the window, the wheel zooms ($whole -> $zoomed), a double-click fits, the exports are written"
