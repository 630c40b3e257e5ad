#!/bin/sh
# Prints the folder holding unpacked source dependencies (Dear ImGui): $ZELTO_DEPS_DIR, else the one default.
# Read by scripts/setup.sh and by CMake, so both look in the same place.
printf '%s\n' "${ZELTO_DEPS_DIR:-/var/cache/zelto-deps}"
