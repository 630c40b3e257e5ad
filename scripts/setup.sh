#!/usr/bin/env bash
# Installs every Debian package the project uses and unpacks the Dear ImGui source.
# Idempotent: returns in seconds when everything is already present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libboost1.81-dev libboost-url1.81-dev libboost-system1.81-dev libssl-dev nettle-dev
  libfmt-dev libspdlog-dev libre2-dev libpugixml-dev libzip-dev zipcmp zipmerge ziptool zlib1g-dev libzstd-dev
  libdbus-1-dev libatspi2.0-dev at-spi2-core dbus-daemon dbus-bin
  liblcms2-dev libtbb-dev libcairo2-dev libfreetype-dev libharfbuzz-dev libicu-dev
  libpng-dev libjpeg62-turbo-dev libwebp-dev libgif-dev libtiff-dev libstb-dev
  libsdl2-dev libgl-dev libxtst-dev xvfb xauth xclip libgl1-mesa-dri x11-apps imagemagick poppler-utils
  fonts-dejavu-core fonts-dejavu-extra fonts-noto-core fonts-noto-cjk fonts-inter fonts-inter-variable wabt clang-14 lld-14 clang lld
  libqpdf-dev qpdf mupdf-tools ghostscript pngcheck webp xz-utils clang-16 libclang-rt-16-dev xdg-utils python3 librsvg2-bin
  python3-tinycss2 python3-cssselect2 python3-html5lib python3-websockets nodejs node-typescript zenity rustfmt kotlin
  libmimalloc-dev libsqlite3-dev libpq-dev postgresql haproxy dpkg-dev desktop-file-utils appstream shared-mime-info
  openbox
)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Dear ImGui comes as a source package: a deb-src entry made from the machine's own package sources.
src_list=/etc/apt/sources.list.d/zelto-src.sources
entries=$(bash "$root/scripts/apt-source-entries.sh" /etc/apt "$(basename "$src_list")")
if [ -z "$entries" ]; then
  echo "setup: no binary package source found in the apt configuration to copy a deb-src entry from" >&2
  exit 1
fi
need_update=0
if [ ! -f "$src_list" ] || [ "$(cat "$src_list")" != "$entries" ]; then
  printf '%s\n' "$entries" | $SUDO tee "$src_list" >/dev/null
  need_update=1
fi

imgui_dir="$(sh "$root/scripts/deps-dir.sh")/imgui"
# Two checkouts set up at once: the second's update finds the package lists locked, and apt waits only for the
# install's lock itself, so the update is tried again while another holds the lists (up to ten minutes).
apt_update() {
  local i out
  for i in $(seq 120); do
    if out=$($SUDO apt-get update -qq 2>&1); then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    printf '%s\n' "$out" | grep -q "Could not get lock" || { printf '%s\n' "$out" >&2; return 1; }
    sleep 5
  done
  printf '%s\n' "$out" >&2
  return 1
}
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ] || [ ! -f "$imgui_dir/imgui.h" ]; then
  apt_update
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
    "${missing[@]}"
fi

if [ ! -f "$imgui_dir/imgui.h" ]; then
  cache=$(dirname "$imgui_dir")
  # The default folder is the checkout's own; one named outside it may need the administrator.
  as=""
  mkdir -p "$cache/src" 2>/dev/null && [ -w "$cache/src" ] || { as=$SUDO; $as mkdir -p "$cache/src"; }
  (cd "$cache/src" && $as apt-get source --download-only -qq imgui)
  tarball=$(ls "$cache"/src/imgui_*.orig.tar.* | head -n 1)
  tmp=$(mktemp -d "$cache/unpack.XXXXXX" 2>/dev/null || mktemp -d)
  tar xf "$tarball" -C "$tmp"
  $as rm -rf "$imgui_dir"
  $as mv "$tmp"/imgui-* "$imgui_dir"
  rm -rf "$tmp"
fi
echo "setup: ok (imgui in $imgui_dir)"
