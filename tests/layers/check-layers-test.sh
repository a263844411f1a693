#!/usr/bin/env bash
# The layer check on a small tree of three libraries: it passes as laid out, and fails, naming
# file, line and libraries, on an include that runs up a layer, on a relative include past the
# library's own folder, and on a window header below ui/.
set -eu
script=$1
fixture=$(dirname "$0")/fixture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$fixture" "$work/tree"
python3 "$script" "$work/tree" > "$work/out"
grep -q "3 libraries, 0 wrong include(s)" "$work/out" || { echo "clean tree refused:"; cat "$work/out"; exit 1; }

expect_refusal() { # expect_refusal FILE LINE TEXT EXPECTED
  cp -r "$fixture" "$work/bad"
  printf '%s\n' "$3" >> "$work/bad/$1"
  if python3 "$script" "$work/bad" > "$work/out"; then
    echo "not refused: $3 in $1"; exit 1
  fi
  grep -qF "$4" "$work/out" || { echo "wrong message for $3 in $1:"; cat "$work/out"; exit 1; }
  rm -rf "$work/bad"
}
expect_refusal platform/Text.cpp 2 '#include "db/Helper.h"' 'platform/Text.cpp:2: fm_platform includes "db/Helper.h" of fm_db, which it does not use'
expect_refusal db/Helper.cpp 3 '#include "../ui/main/Window.h"' 'fm_db includes "../ui/main/Window.h"'
expect_refusal db/Helper.cpp 3 '#include <QPushButton>' 'db/Helper.cpp:3: fm_db is below ui/ and includes the window header <QPushButton>'
expect_refusal platform/Text.h 3 '#include <QtGui/QColor>' 'fm_platform is below ui/ and includes the window header <QtGui/QColor>'
echo "check-layers: fixture passes clean and refuses each wrong include"
