#!/usr/bin/env bash
# Builds everything and starts the window (until it exists: the CLI's help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/bin/c100pic ]; then
  # Without a display Qt would abort; say so and point to the command line.
  if [ "$(uname)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Нет дисплея (не заданы DISPLAY и WAYLAND_DISPLAY): окно не открыть." >&2
    echo "Без окна те же задачи делает build/bin/c100pic-cli (справка: build/bin/c100pic-cli --help)." >&2
    exit 1
  fi
  exec build/bin/c100pic "$@"
fi
exec build/bin/c100pic-cli --help
