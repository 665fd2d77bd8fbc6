#!/usr/bin/env bash
# Runs the end-to-end cases against the Windows program under Wine: its build for the tests,
# which shows each beep as a BEL in its messages (tests/e2e/beep_trace.cpp).
#
#   tests/e2e/run_wine.sh build-win/Pgn2DotsTraced.exe [more run_e2e.py options, e.g. -k "same name"]
#
# Every call starts from a fresh Wine prefix in a temporary folder (the first start creates it in
# a few seconds) and removes it again; the Wine server is kept alive between the cases and shut
# down at the end. The helper hold_open.exe of the cases with files held open by another program
# is built from hold_open.cpp with MinGW-w64 first. The table runs once per thread count of
# PGN2DOTS_THREADS (Wine hands the variable on to the program): 1, 3, 8 and unset (the machine's
# hardware threads); a --threads option of the call replaces that list. Exit code and last line
# are those of run_e2e.py ("N passed, M failed"). WINE, WINESERVER and MINGW_CXX choose other
# programs than the ones found on PATH.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 <Pgn2DotsTraced.exe> [run_e2e.py options]" >&2
  exit 2
fi
exe=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

find_program() {
  local name
  for name in "$@"; do
    if command -v "$name" >/dev/null 2>&1; then
      command -v "$name"
      return 0
    fi
  done
  echo "run_wine.sh: none of $* found" >&2
  return 1
}
wine=${WINE:-$(find_program wine wine64 /usr/lib/wine/wine64)}
wineserver=${WINESERVER:-$(find_program wineserver /usr/lib/wine/wineserver)}
mingw_cxx=${MINGW_CXX:-$(find_program x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)}

temp=$(mktemp -d "${TMPDIR:-/tmp}/pgn2dots-wine-XXXXXX")
export WINEPREFIX="$temp/prefix"
# Wine's server socket folder, and the cases' folders, go into the temporary folder too.
export TMPDIR="$temp"
export WINEDEBUG=-all
# No Mono and no Gecko: the prefix is for one console program.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  rm -rf "$temp"
}
trap cleanup EXIT

started=$SECONDS
"$mingw_cxx" -std=c++20 -O2 -Wall -Wextra -Werror -municode -static \
  -o "$temp/hold_open.exe" "$here/hold_open.cpp"
mkdir -p "$WINEPREFIX"
# A persistent server, started before the prefix: the services that the first start launches keep
# running with no handle on a case's output pipes, and no case pays for a server start.
# "wineserver -k" in cleanup ends it.
"$wineserver" -p
"$wine" wineboot -i </dev/null >/dev/null 2>&1
# No sound driver: without a sound server MessageBeep waits seconds for the drivers' probing.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1
# UNC names: the share \\localhost\root is the Unix root, as the drive Z: is.
mkdir -p "$WINEPREFIX/dosdevices/unc/localhost"
ln -s / "$WINEPREFIX/dosdevices/unc/localhost/root"
echo "Wine prefix ready after $((SECONDS - started)) s: $("$wine" --version 2>/dev/null)"

status=0
python3 "$here/run_e2e.py" --program "$(printf '%q %q' "$wine" "$exe")" --platform windows \
  --hold-open "$(printf '%q %q' "$wine" "$temp/hold_open.exe")" --threads 1,3,8,default \
  --data "$root/tests/data" --golden "$root/tests/golden" "$@" || status=$?
echo "Wine suite took $((SECONDS - started)) s"
exit "$status"
