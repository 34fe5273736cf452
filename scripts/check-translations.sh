#!/usr/bin/env bash
# Checks that every translation in translations/ is complete for the sources
# as they are: lupdate gathers the texts of app/, core/ and forms/ into a
# temporary copy of each .ts file, and the check fails when a text has no
# translation yet (new or changed in the sources) or when the .ts file holds
# an entry the sources no longer have.
#   scripts/check-translations.sh            check, change nothing
#   scripts/check-translations.sh --update   bring the .ts files up to date
#                                            (new texts come in untranslated,
#                                            vanished ones are dropped)
# The same lupdate options as the build's update_translations target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
update=0
case "${1:-}" in
  --update) update=1 ;;
  "") ;;
  *)
    echo "usage: $0 [--update]" >&2
    exit 2
    ;;
esac

lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
  for candidate in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)" "$(command -v lupdate || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      lupdate="$candidate"
      break
    fi
  done
fi
if [ -z "$lupdate" ]; then
  echo "lupdate not found: install qt6-l10n-tools (scripts/setup.sh does)" >&2
  exit 1
fi

sources=("$root/app" "$root/core" "$root/forms")
shopt -s nullglob
files=("$root"/translations/*.ts)
if [ ${#files[@]} -eq 0 ]; then
  echo "no translations/*.ts file" >&2
  exit 1
fi

if [ "$update" -eq 1 ]; then
  "$lupdate" -silent -locations none -no-obsolete "${sources[@]}" -ts "${files[@]}"
  echo "updated: ${files[*]#"$root/"}; now translate what is marked unfinished"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for ts in "${files[@]}"; do
  name="$(basename "$ts")"
  cp "$ts" "$work/$name"
  # Kept obsolete here, so that what the sources dropped shows up as such.
  "$lupdate" -silent -locations none "${sources[@]}" -ts "$work/$name"
  unfinished=$(grep -c 'type="unfinished"' "$work/$name" || true)
  gone=$(grep -cE 'type="(obsolete|vanished)"' "$work/$name" || true)
  if [ "$unfinished" -ne 0 ] || [ "$gone" -ne 0 ]; then
    echo "$name: $unfinished untranslated, $gone no longer in the sources:"
    # Each such entry's context and source text, as a translator looks for it.
    awk '
      /<name>/ { sub(/.*<name>/, ""); sub(/<\/name>.*/, ""); context = $0 }
      /<source>/ { source = $0; sub(/.*<source>/, "", source); sub(/<\/source>.*/, "", source) }
      /type="unfinished"/ { print "  untranslated  " context ": " source }
      /type="(obsolete|vanished)"/ { print "  gone          " context ": " source }
    ' "$work/$name"
    status=1
  else
    total=$(grep -c '<message' "$work/$name" || true)
    echo "$name: complete ($total texts)"
  fi
done
if [ "$status" -ne 0 ]; then
  echo "Run scripts/check-translations.sh --update, translate the new entries, and commit the .ts files." >&2
fi
exit $status
