#!/usr/bin/python3
"""ordelcap --serve driven by a real VISA client (PyVISA with its pure-Python socket backend)
and by lxi-tools, against the device simulator: identity, settings round trips, a single record
equal to the one --out writes, measurements equal to --measure, the plot as a PNG picture, fifty
pipelined commands answered in order, and the error queue's -113 and -222.

Usage: pyvisa_client_test.py ORDELCAP ORDELSIM-DEVICE WORK_FOLDER pictures|no-pictures
(an ordelcap built without the window layer has no picture to send: it refuses with -200)"""

import os
import re
import signal
import socket
import subprocess
import sys
import time

import pyvisa

ordelcap, simulator, work, pictures = sys.argv[1:5]
os.makedirs(work, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)


def wait_for(condition, what, seconds=60):
    """A safety net, not a measure: returns once `condition` holds."""
    end = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > end:
            raise SystemExit("gave up waiting for " + what)
        time.sleep(0.02)


# A simulator link of its own, so that parallel tests do not meet.
number = 100 + os.getpid() % 100
link = "/tmp/ttyV%d" % number
device = subprocess.Popen([simulator, "--port", str(number), "--model", "3"])
wait_for(lambda: os.path.exists(link), link)

out_file = os.path.join(work, "served.csv")
measures = "Vpp,Vmax,Vmin,Vrms,Frequency,Period,PosDuty,RiseTime"
err_path = os.path.join(work, "ordelcap.err")
with open(err_path, "w") as err:
    capture = subprocess.Popen(
        [ordelcap, "--port", link, "--serve", "0", "--out", out_file, "--measure", measures],
        stdout=subprocess.PIPE, stderr=err, text=True)
port = None


def served_port():
    global port
    with open(err_path) as err:
        found = re.search(r"serving SCPI on 127\.0\.0\.1:(\d+)", err.read())
    port = found and int(found.group(1))
    return port is not None


wait_for(served_port, "the serving line")

try:
    rm = pyvisa.ResourceManager("@py")
    scope = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % port,
                             read_termination="\n", write_termination="\n", timeout=30000)

    idn = scope.query("*IDN?").split(",")
    check(len(idn) == 4 and idn[:3] == ["Ordel Tech Ltd.", "VS320", "0"],
      "*IDN? four fields: %r" % idn)

    for command, query, answer in [
            (":CHAN1:SCAL 0.5", ":CHAN1:SCAL?", "0.5"),
            (":CHANnel2:SCALe 200mV", ":CHAN2:SCAL?", "0.2"),
            (":TIMebase:SCALe 1e-3", ":TIM:SCAL?", "0.001"),
            (":TRIG:MODE NORM", ":TRIG:MODE?", "NORM"),
            (":TRIG:MODE AUTO", ":TRIG:MODE?", "AUTO"),
            (":TRIG:EDGE:SLOP POS", ":TRIG:SLOP?", "POS"),
            (":ACQ:POIN 720", ":ACQ:POIN?", "720")]:
        scope.write(command)
        got = scope.query(query)
        check(got == answer, "%s then %s: %r" % (command, query, got))

    scope.write(":BOGus:HEADer 1")
    check(scope.query("SYST:ERR?") == '-113,"Undefined header"', "-113 for a bad header")
    scope.write(":CHAN1:SCAL 100")
    check(scope.query("SYST:ERR?") == '-222,"Data out of range"', "-222 out of range")
    check(scope.query(":CHAN1:SCAL?") == "0.5", "the refused setting stays")
    check(scope.query("SYST:ERR?") == '0,"No error"', "the queue is empty")

    # Fifty commands in one write, answered in order.
    scope.write_raw("".join(":WAV:POIN %d;POIN?\n" % i for i in range(1, 51)).encode())
    answers = [scope.read() for _ in range(50)]
    check(answers == [str(i) for i in range(1, 51)], "50 pipelined answers in order")

    scope.write(":STOP")
    check(scope.query(":SINGle;*OPC?") == "1", "*OPC? after :SINGle")
    check(scope.query(":TRIG:STAT?") == "STOP", "stopped on the single record")
    scope.write(":WAV:SOUR CHAN1;FORM WORD;POIN MAX")
    ch1 = scope.query_binary_values(":WAV:DATA?", datatype="h", is_big_endian=False)
    scope.write(":WAV:SOUR CHAN2")
    ch2 = scope.query_binary_values(":WAV:DATA?", datatype="h", is_big_endian=False)
    scope.write(":WAV:FORM ASC")
    ascii_ch2 = [int(v) for v in scope.query(":WAV:DATA?").split(",")]
    check(ascii_ch2 == list(ch2), "ASCii and WORD give the same samples")
    # The generator's points are the record's on screen; a scope takes no download.
    points = scope.query_binary_values(":SOURce:DATA?", datatype="B", container=bytes)
    check(points == bytes(v & 0xFF for v in ch1[:256]), "the generator's points: %r" % points[:8])
    check(scope.query(":SOUR:DATA:POIN?") == "256", "a download is 256 points")
    scope.write(":SOURce:DATA:DOWNload")
    check(scope.query("SYST:ERR?") == '-241,"Hardware missing"', "no generator to download to")
    measured = {}
    for key in measures.split(","):
        for ch in (1, 2):
            measured[(key, "CH%d" % ch)] = scope.query(":MEAS:%s? CHAN%d" % (key, ch))
    if pictures == "pictures":
        png = scope.query_binary_values(":DISPlay:DATA? PNG", datatype="B", container=bytes)
        check(png.startswith(b"\x89PNG\r\n\x1a\n") and len(png) > 1000,
              "the plot as a PNG picture: %d bytes" % len(png))
    else:
        scope.write(":DISPlay:DATA? PNG")
        error = scope.query("SYST:ERR?")
        check(error.startswith("-200,"), "no picture without the window layer: %r" % error)
    scope.close()

    # lxi-tools over a raw socket.
    lxi = subprocess.run(["lxi", "scpi", "--address", "127.0.0.1", "--port", str(port), "--raw",
                          "*IDN?"], capture_output=True, text=True, timeout=60)
    check(lxi.stdout.startswith("Ordel Tech Ltd.,"), "lxi scpi *IDN?: %r" % lxi.stdout)
finally:
    capture.send_signal(signal.SIGTERM)
    printed, _ = capture.communicate(timeout=60)
    device.send_signal(signal.SIGTERM)
    device.wait(timeout=60)

check(capture.returncode == 0, "ordelcap ended with %d" % capture.returncode)
# The record --out wrote when the capture ended: the one the single took.
with open(out_file) as written:
    rows = [line.strip().split(",") for line in written.readlines()[16:]]
check(len(ch1) == 720, "the whole record of 720 samples: %d" % len(ch1))
check([int(r[0]) for r in rows] == list(ch1), "channel 1 as --out wrote it")
check([int(r[1]) for r in rows] == list(ch2), "channel 2 as --out wrote it")
for line in printed.splitlines():
    key, channel, value, _unit = line.split(",")
    expected = value if value else "9.91E+37"
    check(measured.get((key, channel)) == expected,
          "%s %s: --measure %r, :MEASure %r" % (key, channel, value, measured.get((key, channel))))
check(len(printed.splitlines()) == 2 * len(measures.split(",")), "every measurement printed")

if failures:
    sys.exit(1)
print("all checks passed")
