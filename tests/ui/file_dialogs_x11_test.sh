#!/usr/bin/env bash
# The file dialogs of the real window on a real X server, driven by real key events: a path
# typed into Save as or Open and Enter, then nothing of the dialog stays on screen and the main
# window's keys work at once (Ctrl+O opens the next dialog, the File menu closes the program).
#   file_dialogs_x11_test.sh PATH_TO_ORDELLAB
set -euo pipefail
program=$1
test_name=file_dialogs_x11
# shellcheck source-path=SCRIPTDIR source=x11_program.sh
source "$(dirname "$0")/x11_program.sh"

# Save as from the File menu, by keys alone.
xdotool key alt+f
sleep 0.5
xdotool key a
enter_path "Save as" "$work/first.csv"
within 10 file_written "$work/first.csv" || fail "Save as wrote no file"

# Open by Ctrl+O, twice in a row; the second time its completion list still comes.
xdotool key ctrl+o
enter_path "Open file" "$work/first.csv"
xdotool key ctrl+o
enter_path "Open file" "$work/first.csv" "$work/fir"

# A dialog of the Measurements window gives the keyboard back to that window, not to the main one.
xdotool key alt+c
sleep 0.5
xdotool key m
within 10 dialog_shown "Measurements" || fail "Capture > Measurements did not open the window"
measurements=$(dialog_shown "Measurements")
shown_windows="$main_window
$measurements"
xdotool windowmove --sync "$measurements" 0 660  # beside the main window (no window manager)
timeout 10 xdotool windowfocus --sync "$measurements" || fail "the Measurements window took no focus"
xdotool key alt+l  # Log to file...
enter_path "Log to file" "$work/log.csv"
within 10 file_written "$work/log.csv" || fail "Log to file wrote no file"
focused_on_measurements() { [ "$(xdotool getwindowfocus)" = "$measurements" ]; }
within 5 focused_on_measurements ||
  fail "after Log to file the keyboard is at window $(xdotool getwindowfocus), not the Measurements window"

# The keyboard still reaches the main window: File > Exit closes the program.
exit_by_file_menu
echo "file_dialogs_x11: Save as, Open and Log to file leave nothing on screen; the keys reach the window"
