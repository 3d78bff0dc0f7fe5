#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks what a desktop reads from it: the program in
# bin/, a valid menu entry, valid AppStream metainfo, the QuakeC file types, the icons and the
# licences.
#   check_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tarven-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" || {
  cat "$prefix/install.log" >&2
  fail "cmake --install failed"
}
share=$prefix/share

[ -x "$prefix/bin/tarven" ] || fail "bin/tarven is not installed"
[[ $("$prefix/bin/tarven" --version) == "tarven "* ]] || fail "the installed tarven gives no version"

entry=$share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
grep -qx 'Categories=Development;IDE;TextEditor;' "$entry" || fail "the entry's categories"
grep -q '^Exec=tarven %f$' "$entry" || fail "the entry does not pass the file it is opened with"

appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"

# The entry's types must be the ones the MIME package declares, and a file manager must map
# the QuakeC names to them.
mime=$prefix/mime
mkdir -p "$mime/packages"
cp "$share/mime/packages/$id.xml" "$mime/packages/"
update-mime-database "$mime" 2>"$prefix/mime.log" || {
  cat "$prefix/mime.log" >&2
  fail "update-mime-database rejects the MIME package"
}
grep -qx '50:text/x-quakec:\*\.qc' "$mime/globs2" || fail "*.qc is not text/x-quakec"
grep -qx '50:text/x-quakec-project:\*\.src' "$mime/globs2" || fail "*.src is not text/x-quakec-project"
for type in text/x-quakec text/x-quakec-project; do
  grep -q "^MimeType=.*$type;" "$entry" || fail "the entry does not open $type"
done

[ -s "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header holds the width and the height as 32-bit big-endian numbers.
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is $dims"
done
copyright=$share/doc/tarven/copyright
[ -s "$copyright" ] || fail "no copyright file in share/doc/tarven"
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not give the GPL-3+"
grep -q '^Files: third_party/qscintilla/' "$copyright" || fail "the copyright file leaves out QScintilla"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not give the project's licence"
echo "installed files are complete and valid"
