#!/usr/bin/env bash
# Builds zelto, zelto-run and zelto-server in Release and makes the Debian package
# build/release/zelto_<version>_amd64.deb (`sudo apt install ./build/release/zelto_*.deb` installs it), then
# checks it (packaging/check-package.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" Release zelto zelto-run zelto-server
dir="$root/build/release"
out=$(cd "$dir" && cpack -G DEB)
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<<"$out")
[ -f "$deb" ] || { printf '%s\n' "$out" >&2; echo "package: cpack named no package" >&2; exit 1; }
bash "$root/packaging/check-package.sh" "$deb"
echo "package: $deb"
