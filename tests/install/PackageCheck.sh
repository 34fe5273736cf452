#!/usr/bin/env bash
# Builds the Debian package from an optimised build folder, installs it on
# this machine with apt, and checks what a user gets: `tavrin --version`
# answering from the installed executable, the desktop entry and the icon in
# place; then removes it again. Changes the system, so CI runs it on its
# fresh machine, never the test suite.
#   tests/install/PackageCheck.sh BUILD_FOLDER
set -euo pipefail
build="$(cd "$1" && pwd)"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

rm -f "$build"/tavrin_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/tavrin_*.deb)
echo "Installing $package"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$package" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq tavrin >/dev/null' EXIT

version=$(env -u DISPLAY QT_QPA_PLATFORM=xcb /usr/bin/tavrin --version)
echo "$version"
[[ "$version" =~ ^Tavrin\ .*\(build\ [0-9.]+\)$ ]]
desktop-file-validate /usr/share/applications/org.example.tavrin.desktop
test -f /usr/share/icons/hicolor/scalable/apps/org.example.tavrin.svg
test -f /usr/share/metainfo/org.example.tavrin.metainfo.xml
echo "The package installs, starts and integrates with the desktop."
