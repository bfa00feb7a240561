#!/usr/bin/env bash
# Installs the Debian packages the client, the server, the tests and the benchmarks need.
# Idempotent: does nothing when every package is already installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  libcairo2-dev libpixman-1-dev libpango1.0-dev fonts-dejavu-core fonts-liberation
  libstb-dev
  libasio-dev
  libprotobuf-dev protobuf-compiler
  libcurl4-openssl-dev
  libcpp-httplib-dev
  nlohmann-json3-dev
  libpugixml-dev
  libsqlite3-dev libpq-dev postgresql
  redis-server libhiredis-dev
  libsodium-dev
  libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
