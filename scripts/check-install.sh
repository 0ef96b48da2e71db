#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make of a build folder: every file in its
# place, the desktop entry and the AppStream file valid, the installed program finding its
# pictures and keeping its settings under $XDG_CONFIG_HOME when its own folder is read-only, and
# a Debian package that holds all of it.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

installed=(
  bin/ordelLab bin/ordelcap bin/ordelsim-device
  share/ordelLab/bitmaps/UnitState_Connected.bmp
  share/applications/org.ordellab.ordelLab.desktop
  share/metainfo/org.ordellab.ordelLab.metainfo.xml
  share/icons/hicolor/scalable/apps/ordelLab.svg
  share/icons/hicolor/48x48/apps/ordelLab.png
  share/mime/packages/ordelLab-waveform.xml
  share/man/man1/ordelLab.1 share/man/man1/ordelcap.1 share/man/man1/ordelsim-device.1
)
for file in "${installed[@]}"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
for picture in "$(dirname "$0")"/../assets/bitmaps/*.bmp; do
  [ -e "$prefix/share/ordelLab/bitmaps/$(basename "$picture")" ] || fail "picture not installed: $picture"
done

desktop-file-validate "$prefix/share/applications/org.ordellab.ordelLab.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.ordellab.ordelLab.metainfo.xml"
for page in "$prefix"/share/man/man1/*.1; do
  problems=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null || true)
  [ -z "$problems" ] || fail "man page $page: $problems"
done

# The installed program, started from elsewhere with its own folder read-only: its pictures come
# from the data folder, its settings go to $XDG_CONFIG_HOME. SIGTERM closes it as the user would.
run_installed() {  # log file
  (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
     exec "$prefix/bin/ordelLab" >"$1" 2>&1) &
  local pid=$!
  sleep 3
  kill -TERM "$pid"
  wait "$pid" || fail "the installed program ended with status $?"
}
mkdir -p "$work/home"
chmod a-w "$prefix/bin"
run_installed "$work/run.log"
if grep -q "picture not found" "$work/run.log"; then cat "$work/run.log" >&2; fail "pictures not found"; fi
[ -f "$work/config/ordelLab/ordelLab.ini" ] || fail "no settings in \$XDG_CONFIG_HOME"
grep -q '^\[COMM\]' "$work/config/ordelLab/ordelLab.ini" || fail "settings file incomplete"
[ ! -e "$prefix/bin/ordelLab.ini" ] || fail "settings written into the read-only program folder"
# Without the data folder the same run says so: the check above can fail.
mv "$prefix/share/ordelLab" "$work/moved"
run_installed "$work/bare.log"
grep -q "picture not found" "$work/bare.log" || fail "a missing picture went unnoticed"
mv "$work/moved" "$prefix/share/ordelLab"
chmod u+w "$prefix/bin"

# The Debian package: its files, and the libraries it depends on.
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
package=$(ls "$work"/package/*.deb)
listing=$(dpkg-deb -c "$package")
for file in "${installed[@]}"; do
  grep -q "\./usr/$file\$" <<<"$listing" || fail "not in the package: /usr/$file"
done
depends=$(dpkg-deb -f "$package" Depends)
for library in libqt6widgets6 libc6 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
echo "check-install: installed files, desktop entry, AppStream data, man pages, settings and package are good"
