#!/usr/bin/env bash
# The install into a temporary prefix: every file in place and listed in the manifest, the desktop
# entry valid, the MIME types known and the ASC files told by their first line, the thumbnailer run as a
# file manager runs it on a file of every format it names a type of (the imported ones when assimp's
# test models are there), the manual page rendered with every option and key of --help.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail

BUILD=$(cd "$1" && pwd)
APP=$BUILD/quorvex
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/e2e/lib.sh
. "$ROOT/tests/e2e/lib.sh"
require_tools desktop-file-validate man update-mime-database gio
e2e_init

P=$TMP/prefix
# cmake writes what it installed to the build folder's install_manifest.txt.
if ! cmake --install "$BUILD" --prefix "$P" >"$TMP/install.log" 2>&1; then
    fail "cmake --install failed: $(tail -5 "$TMP/install.log")"
    finish
fi

# Width and height from a PNG's header, "W H".
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }

expected=(bin/quorvex share/applications/quorvex.desktop share/thumbnailers/quorvex.thumbnailer
    share/mime/packages/quorvex.xml share/man/man1/quorvex.1)
for size in 48 64 96 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/quorvex.png")
done
expected+=(libexec/quorvex/quorvex-import lib/quorvex/quorvex-encoders.so)
for file in "${expected[@]}"; do
    [ -s "$P/$file" ] || fail "not installed: $file"
    grep -qxF "$P/$file" "$BUILD/install_manifest.txt" || fail "not in the install manifest: $file"
done
[ -x "$P/bin/quorvex" ] || fail "the installed program is not executable"
for size in 48 64 96 128 256; do
    icon=$P/share/icons/hicolor/${size}x${size}/apps/quorvex.png
    [ "$(png_size "$icon")" = "$size $size" ] || fail "the ${size}x$size icon is $(png_size "$icon")"
done

entry=$P/share/applications/quorvex.desktop
thumbnailer=$P/share/thumbnailers/quorvex.thumbnailer
desktop-file-validate "$entry" >"$TMP/validate.log" 2>&1 || fail "desktop-file-validate: $(cat "$TMP/validate.log")"
grep -qx 'Exec=quorvex %f' "$entry" || fail "the entry does not open the file it is given"
grep -qx '\[Thumbnailer Entry\]' "$thumbnailer" || fail "the thumbnailer has no [Thumbnailer Entry] group"
grep -qx 'Exec=quorvex --thumbnail %o --size %s %i' "$thumbnailer" || fail "the thumbnailer's Exec line"
entry_types=$(sed -n 's/^MimeType=//p' "$entry")
[ "$entry_types" = "$(sed -n 's/^MimeType=//p' "$thumbnailer")" ] ||
    fail "the entry and the thumbnailer name other types"
for type in image/x-3ds application/x-nintendo-3ds-rom model/obj application/x-tgif model/stl \
    model/gltf+json model/gltf-binary; do
    case ";$entry_types" in *";$type;"*) ;; *) fail "the entry does not name $type" ;; esac
done
case ";$entry_types" in *";text/plain;"*) fail "the entry claims every text file" ;; esac

# Every type named is Debian's or ours, once the database has ours.
update-mime-database "$P/share/mime" >"$TMP/mime.log" 2>&1 || fail "update-mime-database: $(cat "$TMP/mime.log")"
IFS=';' read -ra types <<<"$entry_types"
for type in "${types[@]}"; do
    grep -qxF "$type" "$P/share/mime/types" /usr/share/mime/types || fail "no such MIME type: $type"
done
# What gio tells files by, with only this prefix's and the system's database.
content_type() {
    XDG_DATA_HOME=$TMP/no-home XDG_DATA_DIRS=$P/share:/usr/share gio info -a standard::content-type "$1" |
        sed -n 's/^ *standard::content-type: //p'
}
mkdir "$TMP/files"
cp "$ROOT/examples/emblem.asc" "$TMP/files/model.asc"
printf -- '-----BEGIN PGP SIGNATURE-----\n\niQEz\n-----END PGP SIGNATURE-----\n' >"$TMP/files/signature.asc"
printf 'words, not a model\n' >"$TMP/files/words.asc"
printf 'ply\nformat ascii 1.0\nelement vertex 0\nend_header\n' >"$TMP/files/mesh.ply"
printf 'Kaydara FBX Binary  \0\032\0' >"$TMP/files/mesh.fbx"
printf '<?xml version="1.0"?>\n<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"/>\n' \
    >"$TMP/files/mesh.dae"
while read -r file type; do
    got=$(content_type "$TMP/files/$file")
    [ "$got" = "$type" ] || fail "$file is $got, expected $type"
done <<'CASES'
model.asc model/x-3ds-ascii
signature.asc application/pgp-signature
words.asc text/plain
mesh.ply model/x-ply
mesh.fbx model/x-fbx
mesh.dae model/vnd.collada+xml
CASES

# A file of every kind a file manager meets, typed by gio with this prefix's database: the type is one
# the entry and the thumbnailer name, and the thumbnailer's command as a file manager fills it in, with
# the installed program on the PATH (and its importer where it was installed), makes its picture.
models=("$ROOT/examples/emblem.3ds" "$TMP/files/model.asc")
assimp=/usr/share/assimp/models
if [ -d "$assimp" ]; then
    models+=("$assimp/OBJ/WusonOBJ.obj" "$assimp/STL/Spider_binary.stl" "$assimp/PLY/Wuson.ply"
        "$assimp/glTF2/BoxTextured-glTF/BoxTextured.gltf" "$assimp/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"
        "$assimp/FBX/box.fbx" "$assimp/Collada/duck.dae" "$assimp/3MF/box.3mf" "$assimp/LWO/LWO2/hierarchy.lwo")
else
    echo "note: without assimp's test models, only the 3DS and ASC files are thumbnailed"
fi
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
for model in "${models[@]}"; do
    name=$(basename "$model")
    type=$(content_type "$model")
    case ";$entry_types" in *";$type;"*) ;; *) fail "$name is $type, which the thumbnailer does not name" ;; esac
    command=${exec_line//%o/$TMP/thumbnail.png}
    command=${command//%s/128}
    read -ra words <<<"${command//%i/PATH_OF_THE_MODEL}"
    words=("${words[@]/PATH_OF_THE_MODEL/$model}")
    rm -f "$TMP/thumbnail.png"
    PATH="$P/bin:/usr/bin:/bin" "${words[@]}" >"$TMP/thumbnail.log" 2>&1 ||
        fail "the thumbnailer failed on $name: $(cat "$TMP/thumbnail.log")"
    size=$(png_size "$TMP/thumbnail.png")
    case "$size" in "128 "* | *" 128") ;; *) fail "the thumbnail of $name is $size, not 128 on its longer side" ;; esac
done

# The page renders cleanly and holds every option and key that --help lists.
MANWIDTH=100 man --warnings -l "$P/share/man/man1/quorvex.1" >"$TMP/page.txt" 2>"$TMP/man.log" ||
    fail "man -l failed: $(cat "$TMP/man.log")"
[ -s "$TMP/man.log" ] && fail "man -l warned: $(cat "$TMP/man.log")"
col -b <"$TMP/page.txt" | tr -s ' \t\n' ' ' >"$TMP/page.flat"
"$P/bin/quorvex" --help >"$TMP/help.txt" || fail "--help failed"
options=$(grep -oE '^  --[a-z0-9-]+' "$TMP/help.txt" | tr -d ' ')
[ "$(wc -l <<<"$options")" -ge 10 ] || fail "--help lists too few options: $options"
keys=$(sed -n '/^Keys:/,/^[^ ]/p' "$TMP/help.txt" | grep -E '^  ' | sed -E 's/^  (.*[^ ]) {2,}.*/\1/')
[ -n "$keys" ] || fail "--help lists no keys"
while read -r item; do
    grep -qF -- " $item " "$TMP/page.flat" || fail "the manual page lacks $item"
done <<<"$options
$keys"
for section in NAME SYNOPSIS DESCRIPTION FILES; do
    grep -q "^$section" "$TMP/page.txt" || fail "the manual page has no $section section"
done
grep -qF 'Exit status:' "$TMP/page.flat" || fail "the manual page lacks the exit status"

finish
