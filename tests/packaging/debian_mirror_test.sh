#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package check's mirror is the one this machine's apt sources name: each case is an apt
# configuration directory and the mirror it must give (or none).
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

check() { # name, expected ("" for none); the configuration is in $work/$name
  local got rc=0
  got=$("$script" bookworm "$work/$1" 2>/dev/null) || rc=$?
  if [ -z "$2" ] && [ $rc -ne 0 ] && [ -z "$got" ]; then return; fi
  if [ -n "$2" ] && [ "$got" = "$2" ]; then return; fi
  echo "FAIL $1: expected '${2:-none}', got '$got' (exit $rc)"
  failed=1
}
conf() { mkdir -p "$work/$1/sources.list.d"; }

conf one-line
cat >"$work/one-line/sources.list" <<'END'
# deb http://commented.example/debian bookworm main
deb-src http://source.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
deb http://contrib.example/debian bookworm contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/k.gpg] http://first.example/debian/ bookworm contrib main
deb http://second.example/debian bookworm main
END
check one-line http://first.example/debian

conf deb822
cat >"$work/deb822/sources.list.d/debian.sources" <<'END'
Types: deb
# a comment inside the stanza
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main

Types: deb-src deb
URIs: mirror+file:/etc/apt/mirrors.txt
 https://continued.example/debian
Suites: bookworm-updates
 bookworm
Components: main contrib
END
check deb822 https://continued.example/debian

conf disabled
printf 'Types: deb\nURIs: http://off.example/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n' \
  >"$work/disabled/sources.list.d/off.sources"
# Not a source file apt reads.
printf 'deb http://ignored.example/debian bookworm main\n' \
  >"$work/disabled/sources.list.d/other.list.disabled"
check disabled ""

conf list-d
printf 'deb http://listed.example/debian bookworm main' >"$work/list-d/sources.list.d/a.list"
check list-d http://listed.example/debian

conf empty
check empty ""

exit $failed
