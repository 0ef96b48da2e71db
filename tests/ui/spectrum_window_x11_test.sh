#!/usr/bin/env bash
# The Spectrum window of the real program on a real X server, driven by real key and mouse
# events: Ctrl+F opens it beside the main window, the mouse wheel over its plot and a
# double-click reach it (the window stays, the program answers), and Export Spectrum CSV... by
# its keys and a typed path writes the spectrum of the demonstration record.
#   spectrum_window_x11_test.sh PATH_TO_ORDELLAB
set -euo pipefail
program=$1
test_name=spectrum_window_x11
# shellcheck source=x11_program.sh
source "$(dirname "$0")/x11_program.sh"

xdotool key ctrl+f
within 10 dialog_shown "Spectrum" || fail "Ctrl+F did not open the Spectrum window"
spectrum=$(dialog_shown "Spectrum")
shown_windows="$main_window
$spectrum"
xdotool windowmove --sync "$spectrum" 0 660  # beside the main window (no window manager)
timeout 10 xdotool windowfocus --sync "$spectrum" || fail "the Spectrum window took no focus"

# The wheel over the middle of the plot, then a double-click there.
eval "$(xdotool getwindowgeometry --shell "$spectrum")"
xdotool mousemove --window "$spectrum" $((WIDTH / 2)) $((HEIGHT / 3))
xdotool click --repeat 3 --delay 100 4
xdotool click --repeat 2 --delay 80 1
main_window_stays_alone || fail "the wheel or the double-click changed the windows: $(visible_windows)"

# Export Spectrum CSV... by its key.
timeout 10 xdotool windowfocus --sync "$spectrum" || fail "the Spectrum window took no focus"
xdotool key alt+e
enter_path "Export Spectrum CSV" "$work/spectrum.csv"
within 10 file_written "$work/spectrum.csv" || fail "Export Spectrum CSV wrote no file"
grep -q '^frequency_Hz,CH1_dBV' "$work/spectrum.csv" ||
  fail "the export has no header for channel 1: $(head -c 600 "$work/spectrum.csv")"
[ "$(grep -vc '^#' "$work/spectrum.csv")" -gt 100 ] || fail "the export has hardly any rows"

exit_by_file_menu
grep -q '^\[Spectrum\]' "$work/ordelLab.ini" || fail "the settings file has no [Spectrum] section"
echo "spectrum_window_x11: Ctrl+F opens the window, the wheel and a double-click reach it, the export is written"
