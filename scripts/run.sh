#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests or benchmarks) and starts it in its window
# (arguments are passed on).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" Release zelto
exec "$root/build/release/apps/zelto/zelto" "$@"
