#!/usr/bin/env bash
# Configures and builds into build/ (the program directory is build/program/). VC_WERROR=ON in
# the environment makes warnings errors (CI sets it).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVC_WERROR="${VC_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
