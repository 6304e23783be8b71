#!/usr/bin/env bash
# The README's run command builds only the program, and its install command builds what it installs and
# refreshes the caches below the prefix: scripts/run and scripts/install are run with stand-ins for
# cmake, dpkg-query and the cache tools on the PATH that log what they are asked, and that is checked.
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
# dpkg-query: every package is installed, so nothing is installed for real; it logs what is asked.
printf '#!/bin/sh\necho "dpkg-query $*" >>"$CALLS"\nprintf "install ok installed"\n' >"$TMP/bin/dpkg-query"
for tool in update-mime-database update-desktop-database gtk-update-icon-cache; do
    printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$tool" >"$TMP/bin/$tool"
    chmod +x "$TMP/bin/$tool"
done
chmod +x "$TMP/bin/cmake" "$TMP/bin/dpkg-query"

output=$(PATH="$TMP/bin:$PATH" QUORVEX_BUILD_DIR="$TMP/build" "$ROOT/scripts/run" --version 2>&1)
[ "$output" = "started with: --version" ] || fail "scripts/run did not start the program it built: $output"
builds=$(grep -c -- '--build' "$CALLS")
[ "$builds" -eq 1 ] || fail "scripts/run asked for $builds builds, expected 1: $(cat "$CALLS")"
grep -- '--build' "$CALLS" | grep -q -- '--target quorvex$' ||
    fail "scripts/run builds more than the program: $(grep -- '--build' "$CALLS")"
grep -q ' desktop-file-utils$' "$CALLS" && fail "scripts/run asks for the desktop cache tools"

# scripts/install: the default prefix is in the home folder; a prefix given is used as it is.
for prefix in "" "$TMP/elsewhere"; do
    : >"$CALLS"
    expected=${prefix:-$TMP/home/.local}
    PATH="$TMP/bin:$PATH" HOME=$TMP/home QUORVEX_BUILD_DIR="$TMP/build" "$ROOT/scripts/install" $prefix \
        >"$TMP/install.log" 2>&1 || fail "scripts/install $prefix failed: $(cat "$TMP/install.log")"
    grep -- '--build' "$CALLS" | grep -q -- '--target quorvex --target quorvex_desktop$' ||
        fail "scripts/install builds other than the program and its desktop data: $(grep -- '--build' "$CALLS")"
    grep -qxF "cmake --install $TMP/build --prefix $expected" "$CALLS" ||
        fail "scripts/install $prefix did not install below $expected: $(cat "$CALLS")"
    for refresh in "update-mime-database $expected/share/mime" \
        "update-desktop-database -q $expected/share/applications" \
        "gtk-update-icon-cache -q -t -f $expected/share/icons/hicolor"; do
        grep -qxF "$refresh" "$CALLS" || fail "scripts/install did not run: $refresh"
    done
    # The tools it refreshes the caches with are installed by the project, not left to chance.
    for tool in desktop-file-utils shared-mime-info gtk-update-icon-cache; do
        grep -q " $tool\$" "$CALLS" || fail "scripts/install does not install $tool"
    done
done
PATH="$TMP/bin:$PATH" "$ROOT/scripts/install" --help >/dev/null 2>&1
[ $? -eq 2 ] || fail "scripts/install --help is not a usage error"

finish
