# Sourced by the X11 tests: an X server of its own (Xvfb) on a free display, the real program
# started on it with a settings file and home of its own, the helpers that wait for its windows
# and type paths into its dialogs, and the clean-up at exit. The test sets test_name and program
# before it sources this file; $main_window is the program's main window once this returns.
# A test may also set settings_text (the settings file's first lines), program_arguments (more
# arguments for the program) and device_pid (a process of its own ended at exit).
work=$(mktemp -d)
xvfb_pid=
program_pid=

cleanup() {
  [ -z "$program_pid" ] || kill -KILL "$program_pid" 2>/dev/null || true
  [ -z "${device_pid:-}" ] || kill -TERM "$device_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill -TERM "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$test_name: $*" >&2
  [ -z "${DISPLAY:-}" ] || xwininfo -root -children >&2 || true
  exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | sort || true; }
# The program's windows that belong on screen: the main window, later the Measurements window too.
main_window_alone() { [ "$(visible_windows)" = "$(sort <<<"$shown_windows")" ]; }
# The completion list of a dialog can show up a moment after the dialog has gone.
main_window_stays_alone() {
  local check
  for check in 1 2 3 4 5 6 7 8 9 10; do
    main_window_alone || return 1
    sleep 0.2
  done
}
dialog_shown() { xdotool search --all --onlyvisible --pid "$program_pid" --name "^$1\$"; }
file_written() { [ -s "$1" ]; }
program_ended() { ! kill -0 "$program_pid"; }

# A completion list shows under the open dialog.
completion_shown() { [ "$(visible_windows | wc -l)" -ge $(($(wc -l <<<"$shown_windows") + 2)) ]; }

# Types the path $2 into the dialog titled $1, presses Enter and checks that the dialog is gone
# and nothing else of it stays on screen. Given $3, a beginning of the path, it types that first
# and waits for the completion list.
enter_path() {
  within 10 dialog_shown "$1" || fail "$1 did not open"
  sleep 0.5
  local rest=$2
  if [ -n "${3:-}" ]; then
    xdotool type --delay 30 "$3"
    within 10 completion_shown || fail "typing in $1 showed no completion list"
    rest=${2#"$3"}
  fi
  xdotool type --delay 30 "$rest"
  sleep 0.5
  xdotool key Return
  within 10 main_window_stays_alone ||
    fail "after Enter in $1, windows on screen besides $shown_windows: $(visible_windows)"
}

# File > Exit by keys from the main window; the program ends cleanly.
exit_by_file_menu() {
  timeout 10 xdotool windowfocus --sync "$main_window" || fail "the main window took no focus"
  xdotool key alt+f
  sleep 0.5
  xdotool key x
  within 15 program_ended || fail "File > Exit did not close the program"
  wait "$program_pid" || fail "the program ended with status $?"
  program_pid=
}

# An X server on a free display: it writes the number it took into the pipe.
mkfifo "$work/display"
exec 3<>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1280x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 -u 3 display_number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display_number"

mkdir -p "$work/home"
[ -z "${settings_text:-}" ] || printf '%s\n' "$settings_text" >"$work/ordelLab.ini"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$program" --settings "$work/ordelLab.ini" ${program_arguments[@]+"${program_arguments[@]}"} \
  >"$work/program.log" 2>&1 &
program_pid=$!
within 20 xdotool search --all --onlyvisible --pid "$program_pid" --name "^ordelLab" ||
  fail "the main window did not show: $(cat "$work/program.log")"
main_window=$(visible_windows)
[ "$(wc -w <<<"$main_window")" -eq 1 ] || fail "more than the main window at start: $main_window"
shown_windows=$main_window
timeout 10 xdotool windowfocus --sync "$main_window" || fail "the main window took no focus"

