#!/usr/bin/env bash
# The Debian packages as a user gets them: made by CPack from the build, unpacked into a scratch
# root, and the installed programs run from there. ferrymark-cli must need no window library;
# both manual pages render; the installed completion offers the keys and session files.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*"; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
cli=$(ls "$work"/out/ferrymark-cli_*.deb) || fail "no ferrymark-cli package"
gui=$(ls "$work"/out/ferrymark_*.deb) || fail "no ferrymark package"

# What each package says it needs: the command line no Qt Gui or Widgets, the window program both.
cli_depends=$(dpkg-deb -f "$cli" Depends)
gui_depends=$(dpkg-deb -f "$gui" Depends)
echo "ferrymark-cli Depends: $cli_depends"
echo "ferrymark Depends: $gui_depends"
case "$cli_depends" in *libqt6gui*|*libqt6widgets*|*libgl1*|*libopengl*|*libegl*) fail "ferrymark-cli depends on a window library";; esac
case "$cli_depends" in *libqt6core6*) ;; *) fail "ferrymark-cli does not name QtCore";; esac
case "$cli_depends" in *libmdb*) ;; *) fail "ferrymark-cli does not name libmdb";; esac
case "$gui_depends" in *libqt6widgets6*) ;; *) fail "ferrymark does not name Qt Widgets";; esac
case "$gui_depends" in *"ferrymark-cli (= "*) ;; *) fail "ferrymark does not depend on ferrymark-cli";; esac

root=$work/root
dpkg -x "$cli" "$root"
dpkg -x "$gui" "$root"
for f in usr/bin/ferrymark-cli usr/bin/ferrymark usr/share/man/man1/ferrymark.1 usr/share/man/man1/ferrymark-cli.1 \
         usr/share/bash-completion/completions/ferrymark usr/share/bash-completion/completions/ferrymark-cli \
         usr/share/ferrymark/help/index.html usr/share/applications/ferrymark.desktop \
         usr/share/icons/hicolor/scalable/apps/ferrymark.svg usr/share/doc/ferrymark/command-line.md \
         usr/share/doc/ferrymark/examples/shop.ula; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
# Nothing of the window program is in the command-line package.
dpkg-deb -c "$cli" | grep -E 'usr/bin/ferrymark$|share/ferrymark/help|applications' && fail "ferrymark-cli ships window files"

# The installed programs run from where they were installed.
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ferrymark-cli" --version | grep -qx 'ferrymark-cli [0-9.]*' || fail "installed ferrymark-cli --version"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ferrymark" --version | grep -qx 'ferrymark [0-9.]*' || fail "installed ferrymark --version"
set +e
env -u DISPLAY "$root/usr/bin/ferrymark-cli" session="$work/none.uld" logfile="$work/run.log" > /dev/null 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || fail "a run of a missing session ended with $code, not 2"
grep -q 'Can not logon Source DB\|not exists' "$work/run.log" || { cat "$work/run.log"; fail "the installed program's log does not say why it failed"; }

# The manual pages render, and say what --help says.
for page in ferrymark ferrymark-cli; do
  MANWIDTH=100 man -l "$root/usr/share/man/man1/$page.1" > "$work/$page.txt" 2> "$work/$page.err" || { cat "$work/$page.err"; fail "man -l $page.1"; }
  grep -q "^NAME" "$work/$page.txt" || fail "$page.1 has no NAME"
  grep -q "oracle_password=PASSWORD" "$work/$page.txt" || fail "$page.1 does not list the keys of --help"
  grep -q "EXIT CODES" "$work/$page.txt" || fail "$page.1 has no exit codes"
done
grep -q "opens its main window" "$work/ferrymark.txt" || fail "ferrymark.1 does not say what it does without arguments"

# The completion offers keys, and session files for session=.
mkdir -p "$work/sessions/sub"
touch "$work/sessions/nightly.uld" "$work/sessions/notes.txt"
answers=$(cd "$work/sessions" && bash -c '
  source "$1"
  for line in "ferrymark-cli sess" "ferrymark-cli session=" "ferrymark oracle_pass"; do
    COMP_LINE=$line; COMP_POINT=${#line}; _ferrymark; echo "$line|${COMPREPLY[*]}"
  done' _ "$root/usr/share/bash-completion/completions/ferrymark-cli")
echo "$answers"
echo "$answers" | grep -qx 'ferrymark-cli sess|session=' || fail "completion of a key"
echo "$answers" | grep -qx 'ferrymark-cli session=|sub/ nightly.uld' || fail "completion of a session file"
echo "$answers" | grep -qx 'ferrymark oracle_pass|oracle_password= oracle_password_file=' || fail "completion of the keys of ferrymark"
echo "package test: both packages install and run"
