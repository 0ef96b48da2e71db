#!/usr/bin/env bash
# The Remote Control dialog of the real program on a real X server, driven by real key and mouse
# events: Options > Remote Control... by keys, the server turned on at a free port, a socket
# client changing channel 1's volts/div, and the panel's 0.5V button following each change (its
# pixels, checked and clear, read from the screen). The log, copied by keys from the window,
# names the client that connected and left; the settings file keeps the client's volts/div.
#   remote_control_x11_test.sh PATH_TO_ORDELLAB
set -euo pipefail
program=$1
test_name=remote_control_x11
# shellcheck source-path=SCRIPTDIR source=x11_program.sh
source "$(dirname "$0")/x11_program.sh"

# One message to the instrument on a connection of its own; prints the answer.
scpi() {
  python3 - "$port" "$1" <<'EOF'
import socket, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as client:
    client.sendall((sys.argv[2] + "\n").encode())
    answer = b""
    while not answer.endswith(b"\n"):
        chunk = client.recv(4096)
        if not chunk:
            break
        answer += chunk
print(answer.decode().strip())
EOF
}
answers() { [ "$(scpi "$1")" = "$2" ]; }

# The pixels of channel 1's 0.5V radio button (its group at 2,420 in the window, the button at
# 56,48 in the group, 49 x 17).
half_volt_button() {
  import -window "$main_window" -crop 49x17+58+468 +repage rgb:- | md5sum
}
half_volt_button_is() { [ "$(half_volt_button)" = "$1" ]; }
half_volt_button_changed_from() { [ "$(half_volt_button)" != "$1" ]; }

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

xdotool key alt+o
sleep 0.5
xdotool key r
within 10 dialog_shown "Remote Control" || fail "Options > Remote Control... did not open the dialog"
dialog=$(dialog_shown "Remote Control")
xdotool windowmove --sync "$dialog" 0 760  # below the main window (no window manager)
timeout 10 xdotool windowfocus --sync "$dialog" || fail "the dialog took no focus"
xdotool key alt+p ctrl+a
xdotool type --delay 30 "$port"
xdotool key alt+s
within 10 scpi "*IDN?" || fail "nothing serves on port $port"
[ "$(scpi "*IDN?" | cut -d, -f1)" = "Ordel Tech Ltd." ] || fail "*IDN? answered $(scpi "*IDN?")"

clear=$(half_volt_button)
answers ":CHAN1:SCAL 0.5;:CHAN1:SCAL?" "0.5" || fail "the client could not set 0.5 V/div"
within 10 half_volt_button_changed_from "$clear" || fail "the panel's 0.5V button did not follow"
checked=$(half_volt_button)
answers ":CHAN1:SCAL 1;*OPC?" "1" || fail "the client could not set 1 V/div"
within 10 half_volt_button_is "$clear" || fail "the panel's 0.5V button stayed checked at 1 V/div"
answers ":CHAN1:SCAL 500mV;*OPC?" "1" || fail "the client could not set 500 mV/div"
within 10 half_volt_button_is "$checked" || fail "the panel's 0.5V button did not follow again"

# The log, selected and copied by keys after a click into it.
timeout 10 xdotool windowfocus --sync "$main_window" || fail "the main window took no focus"
xdotool mousemove --window "$main_window" 380 585 click 1
xdotool key ctrl+a ctrl+c
sleep 0.5
log=$(xclip -o -selection clipboard)
grep -qx "Remote control: serving SCPI on 127.0.0.1:$port" <<<"$log" ||
  fail "no serving line in the log: $log"
grep -q "^Remote control: 127\.0\.0\.1:[0-9]* connected$" <<<"$log" ||
  fail "no client's connect line in the log: $log"
grep -q "^Remote control: 127\.0\.0\.1:[0-9]* left" <<<"$log" ||
  fail "no client's leave line in the log: $log"

exit_by_file_menu
grep -qx 'Ch1Vsen=8' "$work/ordelLab.ini" || fail "the settings file has not the client's 0.5 V/div"
echo "remote_control_x11: the dialog serves on port $port by keys, the panel follows the client's volts/div, the log names the client"
