#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop needs of
# it: exactly the expected files, a valid desktop entry and AppStream
# metainfo, the icon at every size. Fails when a validator is missing.
#
#   InstallTest.sh <cmake> <build folder> <scratch folder> <version>
set -euo pipefail
cmake="$1" build="$2" scratch="$3" version="$4"
id=org.example.tavrin
sizes=(16 22 24 32 48 64 128 256)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (bash scripts/setup.sh installs it)" >&2; exit 1; }
done

rm -rf "$scratch"
mkdir -p "$scratch"
DESTDIR="$scratch/root" "$cmake" --install "$build" --prefix /usr >"$scratch/install.log"
root="$scratch/root/usr"

# Exactly these files: the program and its desktop files, nothing of the
# tests, benchmarks or build tools.
expected=(
  bin/tavrin
  "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in "${sizes[@]}"; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  fail "installed files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$actual") >&2 || true
fi
[ -x "$root/bin/tavrin" ] || fail "bin/tavrin is not executable"

# Each PNG is as large as the folder it lies in says (width and height are
# the big-endian numbers at bytes 16 and 20 of a PNG).
for size in "${sizes[@]}"; do
  png="$root/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || continue
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  width=$((w1 << 24 | w2 << 16 | w3 << 8 | w4))
  height=$((h1 << 24 | h2 << 16 | h3 << 8 | h4))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width} x ${height}, not $size x $size"
done

# The validators: any error, warning or hint fails the test.
desktop="$root/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
fi
metainfo="$root/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --pedantic --strict "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$scratch/appstream.log")"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not list release $version"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed and validated: ${#expected[@]} files"
