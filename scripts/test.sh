#!/usr/bin/env bash
# Builds everything and runs every test. GL tests get a virtual X display;
# the renderer's screenshot tests run on desktop GL and on GL ES.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
XVFB_PID=""
cleanup() { if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      break
    fi
  done
fi
ctest --preset release -j "$(nproc)" "$@"
# The screenshot tests once more on an OpenGL ES 3.0 context (what phones have).
VW_TEST_GLES=1 ctest --preset release -j "$(nproc)" -L "^gl_es$" "$@"
