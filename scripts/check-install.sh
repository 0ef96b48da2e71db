#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack -G DEB` make of a build folder: every file in its
# place, the desktop entry and the AppStream file valid, waveform files recognised by the MIME
# database, the installed program finding its pictures and keeping its settings under
# $XDG_CONFIG_HOME even where it could write into its own folder (run by root), one version
# everywhere, and a Debian package that holds all of it and that lintian finds nothing in.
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
  share/man/man1/ordelLab.1.gz share/man/man1/ordelcap.1.gz share/man/man1/ordelsim-device.1.gz
  share/doc/ordellab/copyright share/doc/ordellab/changelog.gz
)
for file in "${installed[@]}"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ ! -e "$prefix/bin/ordelLab.portable" ] || fail "the build's portable marker was installed"
for picture in "$(dirname "$0")"/../assets/bitmaps/*.bmp; do
  [ -e "$prefix/share/ordelLab/bitmaps/$(basename "$picture")" ] || fail "picture not installed: $picture"
done

desktop-file-validate "$prefix/share/applications/org.ordellab.ordelLab.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.ordellab.ordelLab.metainfo.xml"
for page in "$prefix"/share/man/man1/*.1.gz; do
  problems=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null || true)
  [ -z "$problems" ] || fail "man page $page: $problems"
done

# A waveform file named *.csv is a waveform by its first line; any other CSV file stays text/csv.
# The database is made as the package's trigger makes it: the system's types and ours together.
mime=$work/mime-data
mkdir -p "$mime/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/ordelLab-waveform.xml" \
   "$mime/mime/packages/"
XDG_DATA_DIRS="$mime" update-mime-database "$mime/mime"
printf 'OLWF,Waveform,2\n' >"$work/wave.csv"
printf 'time,volts\n0,1.5\n' >"$work/table.csv"
mime_type() {  # file
  XDG_DATA_HOME="$work/no-data" XDG_DATA_DIRS="$mime" gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}
[ "$(mime_type "$work/wave.csv")" = application/x-ordellab-waveform ] ||
  fail "a waveform file named .csv is taken for $(mime_type "$work/wave.csv")"
[ "$(mime_type "$work/table.csv")" = text/csv ] ||
  fail "a plain CSV file is taken for $(mime_type "$work/table.csv")"

# The installed program, started from elsewhere: its pictures come from the data folder, its
# settings go to $XDG_CONFIG_HOME even when its own folder may be written (root may write into
# any prefix); marked portable, it keeps them beside itself. SIGTERM closes it as the user would.
run_installed() {  # log file
  (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen \
     exec "$prefix/bin/ordelLab" >"$1" 2>&1) &
  local pid=$!
  sleep 3
  kill -TERM "$pid"
  wait "$pid" || fail "the installed program ended with status $?"
}
mkdir -p "$work/home"
[ -w "$prefix/bin" ] || fail "the test needs a program folder it may write into"
run_installed "$work/run.log"
if grep -q "picture not found" "$work/run.log"; then cat "$work/run.log" >&2; fail "pictures not found"; fi
[ -f "$work/config/ordelLab/ordelLab.ini" ] || fail "no settings in \$XDG_CONFIG_HOME"
grep -q '^\[COMM\]' "$work/config/ordelLab/ordelLab.ini" || fail "settings file incomplete"
[ ! -e "$prefix/bin/ordelLab.ini" ] || fail "settings written into the installed program's folder"
touch "$prefix/bin/ordelLab.portable"
run_installed "$work/portable.log"
[ -f "$prefix/bin/ordelLab.ini" ] || fail "a program marked portable kept no settings beside itself"
rm "$prefix/bin/ordelLab.portable" "$prefix/bin/ordelLab.ini"
# Without the data folder the same run says so: the check above can fail.
mv "$prefix/share/ordelLab" "$work/moved"
run_installed "$work/bare.log"
grep -q "picture not found" "$work/bare.log" || fail "a missing picture went unnoticed"
mv "$work/moved" "$prefix/share/ordelLab"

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
twice=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)
[ -z "$twice" ] || fail "the package names a dependency twice: $twice"

# One version: what the program says, the package, the AppStream release and the man pages.
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/ordelLab" --version)
version=${version#ordelLab v}
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] ||
  fail "package version $(dpkg-deb -f "$package" Version), program version $version"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.ordellab.ordelLab.metainfo.xml" ||
  fail "the AppStream release is not $version"
for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | head -n 1 | grep -q "\"ordelLab $version\"" || fail "$page is not of version $version"
done

# lintian, pedantic and informational tags included: any tag fails.
tags=$(lintian --display-info --pedantic "$package" 2>&1 | grep -E '^[EWIPX]: ' || true)
[ -z "$tags" ] || fail "lintian: $tags"
echo "check-install: installed files, desktop entry, AppStream data, MIME type, man pages, settings, version and package are good (lintian finds nothing)"
