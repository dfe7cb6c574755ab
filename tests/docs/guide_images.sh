#!/usr/bin/env bash
# The pictures that the guide and the README show are the ones that scripts/screenshots.sh
# makes: the guide shows docs/img/en/NAME.png, the script writes the same NAMEs for every
# language, and the Chinese ones are kept in the clone. Usage: guide_images.sh SOURCE_DIR
set -euo pipefail
cd "$1"
names=$( (grep -o 'img/en/[A-Za-z0-9_-]*\.png' docs/guide.md README.md || true) |
    sed 's|.*/||' | sort -u)
[ -n "$names" ] || {
    echo "neither docs/guide.md nor README.md shows a picture" >&2
    exit 1
}
missing=0
for name in $names; do
    [ -f "docs/img/zh/$name" ] || {
        echo "docs/img/zh/$name is missing: scripts/screenshots.sh does not make $name" >&2
        missing=1
    }
done
for made in docs/img/zh/*.png; do
    grep -qx "${made##*/}" <<<"$names" || {
        echo "$made is shown nowhere: the guide lacks it or the script makes a stale picture" >&2
        missing=1
    }
done
exit $missing
