#!/usr/bin/env bash
# Checks a built Debian package: its control fields, that it holds the files it should, that its desktop files
# pass their validators, and that the programs unpacked into a folder of their own start and print their
# version. Where apt is configured, also that its dependencies resolve (a dry run, nothing installed).
# Usage: check-package.sh zelto_<version>_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "check-package: $*" >&2; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zelto ] || fail "the package is not named zelto"
[ "$(field Architecture)" = amd64 ] || fail "the package is not for amd64"
version=$(field Version)
[ "$(basename "$deb")" = "zelto_${version}_amd64.deb" ] || fail "$(basename "$deb") is not named after version $version"
case "$(field Maintainer)" in *'<'*@*'>'*) ;; *) fail "the package names no maintainer address: $(field Maintainer)" ;; esac
case "$(field Depends)" in *libc6*) ;; *) fail "Depends holds no shared library packages: $(field Depends)" ;; esac
case "$(field Depends)" in *fonts-dejavu-core*) ;; *) fail "Depends holds no interface fonts: $(field Depends)" ;; esac

listing=$(dpkg-deb --contents "$deb" | awk '{ print $NF }')
for f in usr/bin/zelto usr/bin/zelto-run usr/bin/zelto-server \
         usr/share/applications/app.zelto.Zelto.desktop \
         usr/share/icons/hicolor/scalable/apps/app.zelto.Zelto.svg \
         usr/share/icons/hicolor/scalable/mimetypes/application-x-zelto.svg \
         usr/share/mime/packages/app.zelto.Zelto.xml \
         usr/share/metainfo/app.zelto.Zelto.metainfo.xml \
         usr/share/doc/zelto/copyright usr/share/doc/zelto/changelog.gz \
         usr/share/man/man1/zelto.1.gz usr/share/man/man1/zelto-run.1.gz usr/share/man/man1/zelto-server.1.gz \
         usr/share/doc/zelto/examples/zelto-server.service usr/share/doc/zelto/examples/zelto-server.conf; do
  grep -qx "\./$f" <<<"$listing" || fail "the package lacks /$f"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb --extract "$deb" "$root"
bash "$here/check-metadata.sh" "$root/usr/share/metainfo/app.zelto.Zelto.metainfo.xml" >/dev/null
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/app.zelto.Zelto.metainfo.xml" ||
  fail "the metainfo's release is not version $version"
grep -qx "ExecStart=/usr/bin/zelto-server .*" "$root/usr/share/doc/zelto/examples/zelto-server.service" ||
  fail "the example unit does not start /usr/bin/zelto-server"
first=$(zcat "$root/usr/share/doc/zelto/changelog.gz" | sed -n 1p)
case $first in "zelto ($version) "*) ;; *) fail "the changelog's first entry is not version $version: $first" ;; esac
for page in zelto zelto-run zelto-server; do
  gz="$root/usr/share/man/man1/$page.1.gz"
  [ "$(zcat "$gz" | grep -c '^\.SH NAME')" = 1 ] || fail "the manual page of $page has no NAME section"
  # Where man is installed, the page also reads without a warning.
  if command -v man >/dev/null; then
    warned=$(man -l "$gz" 2>&1 >/dev/null || true)
    [ -z "$warned" ] || fail "the manual page of $page: $warned"
  fi
done
[ "$("$root/usr/bin/zelto" --version)" = "Zelto $version" ] || fail "zelto --version does not say Zelto $version"
reply=$(printf '%s\n' '{"id":1,"method":"engine.execute","params":{"command":"file.new"}}' | "$root/usr/bin/zelto-run")
case $reply in *'"ok":true'*) ;; *) fail "zelto-run answered: $reply" ;; esac
"$root/usr/bin/zelto-server" --help >/dev/null || fail "zelto-server --help failed"

if command -v apt-get >/dev/null && [ -d /var/lib/apt/lists ] && ls /var/lib/apt/lists/*Packages* >/dev/null 2>&1; then
  apt-get install --simulate --no-install-recommends -qq "$deb" >/dev/null 2>"$root/apt.err" ||
    fail "its dependencies don't resolve: $(cat "$root/apt.err")"
fi
echo "check-package: ok ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
