#!/usr/bin/env bash
# Every source file of the project (C++, CMake, the scripts) opens with the licence line; the
# third-party sources keep their own.
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*CMakeLists.txt' '*.cmake' 'scripts/*' \
    '.ci/run' ':!third_party')
else
  mapfile -t files < <(find src tests bench fuzz tools cmake scripts .ci -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name 'CMakeLists.txt' -o -name '*.cmake' \
    -o -path 'scripts/*' -o -path '.ci/run' \) ; echo CMakeLists.txt)
fi
missing=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! head -3 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no licence line: $f"
    missing=$((missing + 1))
  fi
done
[ "$missing" -eq 0 ]
