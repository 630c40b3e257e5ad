#!/bin/sh
# Prints the folder holding unpacked source dependencies (Dear ImGui): $ZELTO_DEPS_DIR, else build/deps in this
# checkout, so nothing a clone builds from lives outside it. Read by scripts/setup.sh and by CMake, so both look
# in the same place.
root=$(cd "$(dirname "$0")/.." && pwd)
printf '%s\n' "${ZELTO_DEPS_DIR:-$root/build/deps}"
