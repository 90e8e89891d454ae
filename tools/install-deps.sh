#!/usr/bin/env bash
# Installs every Debian package the project needs that is missing. Safe to run
# again: when everything is present it changes nothing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  zlib1g-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev fonts-dejavu-core fonts-liberation
  libcurl4-openssl-dev libssl-dev libdeflate-dev libsecret-1-dev xvfb xauth python3
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
)
# One query for all the packages: a query per package costs seconds on a
# small machine. A package dpkg does not know is left out of its answer.
installed=$'\n'"$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"$'\n'
missing=()
for p in "${packages[@]}"; do
  if [[ "$installed" != *$'\n'"$p install ok installed"$'\n'* ]]; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
