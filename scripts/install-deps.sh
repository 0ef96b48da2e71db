#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running ordelLab need, if missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfftw3-dev pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation
  xvfb xauth xdotool ccache
  # The X11 tests read pixels of the window and what it copied to the clipboard.
  imagemagick xclip
  # A real VISA client and LXI tools for the remote-control tests.
  python3-pyvisa python3-pyvisa-py lxi-tools
  desktop-file-utils appstream dpkg-dev man-db lintian shared-mime-info libglib2.0-bin
  # What every desktop has, a session bus that starts itself on an X display and the
  # accessibility bus: here the window tests show that they do not depend on them.
  dbus-x11 at-spi2-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
