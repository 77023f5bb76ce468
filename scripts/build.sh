#!/usr/bin/env bash
# Configures (once) and builds the optimised tree in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -f build/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release
