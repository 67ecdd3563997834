#!/usr/bin/env bash
# Builds the program and starts it from its build folder (it runs in place).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh" -DKASA_BUILD_TESTS=OFF
# A desktop session has a display; keep the one it gives.
unset QT_QPA_PLATFORM
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
exec "$ROOT/build/kasa" "$@"
