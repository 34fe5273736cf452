#!/usr/bin/env bash
# Installs the Debian packages Tavrin needs to build, test and run, when any
# of them is missing. Safe to run again.
#   scripts/setup.sh [--fuzz]
# --fuzz also installs clang and its sanitizer runtimes for the fuzz targets.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-qpa-plugins qt6-svg-dev libqt6sql6-sqlite libsqlite3-dev
  # lupdate and lrelease, Qt's CMake functions for them, and Qt's own
  # translations (its dialogs and menus in the user's language)
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libgtest-dev
  fonts-dejavu-core
  # Chinese glyphs in TrueType outlines, which Qt's PDF writer embeds as
  # searchable text (and which the windows use in Traditional Chinese);
  # poppler's tools, with which the export tests read the PDF books back, and
  # qpdf, which checks their structure strictly. Not fonts-noto-cjk: with it
  # the PDF books' text maps some characters to look-alike radicals (气 reads
  # back as ⽓), and the export tests fail.
  fonts-droid-fallback poppler-utils qpdf
  xvfb xauth
  # the install test's validators, and the .deb's dependency scan
  desktop-file-utils appstream file
)

for arg in "$@"; do
  case "$arg" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    *)
      echo "usage: $0 [--fuzz]" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
