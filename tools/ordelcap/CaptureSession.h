#pragma once
// One run of ordelcap: connect as the window does, apply the settings asked for, capture until
// enough records have come, the time is up, a SINGLE capture has stopped, the connection is
// lost or a stop is requested; then send the disconnect command and write the files.

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>

#include "app/PictureCaption.h"
#include "files/SafeFileWrite.h"

#include "link/PortList.h"
#include "tools/ordelcap/CaptureOptions.h"

class Raster;

// Makes the picture file of the plot with its caption (the window's picture code, offscreen).
using PictureWriter = std::function<FileWriteResult(
    const Raster& plot, const PictureCaption& caption, const std::string& path)>;

// The plot with its caption as the bytes of a PNG file (empty when encoding fails), for the
// remote control's :DISPlay:DATA?.
using PictureEncoder =
    std::function<std::string(const Raster& plot, const PictureCaption& caption)>;

// Returns the exit code. `stop` is set from a signal handler (Ctrl+C, SIGTERM); the measurements
// asked for go to `out`, progress and the log to `err` (only errors with Quiet). `writePicture`
// makes the --png file, `encodePicture` the picture a remote client asks for.
int RunCapture(const CaptureOptions& options, std::ostream& out, std::ostream& err,
               const std::atomic<bool>& stop, const PictureWriter& writePicture = {},
               const PictureEncoder& encodePicture = {});

// Prints each port present on a line of its own: the path and, after a tab, what stands behind
// it when that is known.
void PrintPorts(std::ostream& out, const PortRoots& roots = {});
