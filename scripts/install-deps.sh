#!/usr/bin/env bash
# Installs the Debian packages Tervalon needs to build, test and run (clang, its libFuzzer runtime
# and llvm-symbolizer are for the fuzz targets, scripts/fuzz.sh; gdal-bin and view3dscene are the real readers
# the tests check imports and exports against). Safe to run again: packages already present are skipped.
set -u

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6serialport6
  qt6-qpa-plugins libgl-dev libx11-dev
  libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth locales-all
  clang libclang-rt-dev llvm
  gdal-bin view3dscene
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present."
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "install-deps: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    echo "install-deps: run this script as root, or install them with apt-get." >&2
    exit 1
  fi
fi

export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get update -q; then
  echo "install-deps: 'apt-get update' failed; check the network and the package sources." >&2
  exit 1
fi
if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "install-deps: could not install: ${missing[*]}" >&2
  echo "install-deps: see the apt-get messages above." >&2
  exit 1
fi
echo "install-deps: done."
