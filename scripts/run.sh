#!/usr/bin/env bash
# Builds everything and starts the window (until it exists: the CLI's help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/bin/c100pic ]; then
  exec build/bin/c100pic "$@"
fi
exec build/bin/c100pic-cli --help
