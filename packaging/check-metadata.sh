#!/usr/bin/env bash
# Checks the files the package gives the desktop: the entry and the metainfo pass their validators, the MIME
# type compiles and maps *.zelto, the icon renders, and the entry names the icon, the type and the link
# scheme the package installs. Usage: check-metadata.sh CONFIGURED_METAINFO
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
id=app.zelto.Zelto
metainfo=$1
desktop="$here/$id.desktop"
fail() { echo "check-metadata: $*" >&2; exit 1; }

desktop-file-validate "$desktop"
appstreamcli validate --no-net --no-color "$metainfo"
grep -q '@' "$metainfo" && fail "$metainfo still holds a placeholder"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/mime/packages"
cp "$here/$id.mime.xml" "$tmp/mime/packages/$id.xml"
XDG_DATA_HOME=$tmp XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime"
grep -qx 'application/x-zelto:\*\.zelto' "$tmp/mime/globs" || fail "the MIME type does not map *.zelto"
rsvg-convert -w 64 -h 64 -o "$tmp/icon.png" "$here/$id.svg"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "the entry's icon is not $id"
case ";$(entry MimeType)" in *";application/x-zelto;"*) ;; *) fail "the entry does not open application/x-zelto" ;; esac
case ";$(entry MimeType)" in *";x-scheme-handler/zelto;"*) ;; *) fail "the entry does not take zelto:// links" ;; esac
# %U: the program takes file:// addresses and invite links as its arguments.
case "$(entry Exec)" in "zelto %U") ;; *) fail "the entry's Exec is not 'zelto %U'" ;; esac
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
echo "check-metadata: ok"
