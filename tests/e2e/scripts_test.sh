#!/usr/bin/env bash
# The README's run command builds only the program: scripts/run is run with stand-ins for cmake and
# dpkg-query on the PATH that log what they are asked, and the build they are asked for is checked.
# Usage: scripts_test.sh
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
APP=/bin/true # e2e_init wants a program; this script starts none of its own
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_init

mkdir -p "$TMP/bin"
export CALLS="$TMP/calls.log"
# cmake: a configure leaves a cache, a build leaves a program that says how it was started.
cat >"$TMP/bin/cmake" <<'STANDIN'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
previous=""
for word in "$@"; do
    case "$previous" in
    -B) mkdir -p "$word" && touch "$word/CMakeCache.txt" ;;
    --build) printf '#!/bin/sh\necho "started with: $*"\n' >"$word/quorvex" && chmod +x "$word/quorvex" ;;
    esac
    previous=$word
done
STANDIN
# dpkg-query: every package is installed, so nothing is installed for real.
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$TMP/bin/dpkg-query"
chmod +x "$TMP/bin/cmake" "$TMP/bin/dpkg-query"

output=$(PATH="$TMP/bin:$PATH" QUORVEX_BUILD_DIR="$TMP/build" "$ROOT/scripts/run" --version 2>&1)
[ "$output" = "started with: --version" ] || fail "scripts/run did not start the program it built: $output"
builds=$(grep -c -- '--build' "$CALLS")
[ "$builds" -eq 1 ] || fail "scripts/run asked for $builds builds, expected 1: $(cat "$CALLS")"
grep -- '--build' "$CALLS" | grep -q -- '--target quorvex$' ||
    fail "scripts/run builds more than the program: $(grep -- '--build' "$CALLS")"

finish
