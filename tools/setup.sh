#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgtest-dev
          libbenchmark-dev xvfb xauth fonts-liberation2 clang libclang-rt-14-dev
          desktop-file-utils appstream dpkg-dev qt6-translations-l10n qt6-l10n-tools
          libgdal-dev gdal-bin libgeographiclib-dev
          python3-dev pybind11-dev python3-numpy python3-pytest python3-distributed python3-gdal)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
