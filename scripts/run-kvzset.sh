#!/usr/bin/env bash
# Installs what is missing, builds, and starts KVZSet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --gui
"$root/scripts/build.sh"
build=${KVZ_BUILD_DIR:-$root/build}
exec "$build/app/KVZSet" "$@"
