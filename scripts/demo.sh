#!/usr/bin/env bash
# Installs what is missing, builds, and starts VARNCFG in a fresh demo
# directory (build/demo) whose GE points at a sample GEcho setup.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh build
exec build/varncfg
