#!/usr/bin/env bash
# recipe_block takes exactly the marked code block out of a README, and
# fails rather than hand a test half a recipe.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=extract.sh
. "$here/extract.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

readme=$'Text.\n\n<!-- recipe:x -->\n\n    a: b\n    \tcmd $<\n\n    c:\n\n<!-- /recipe:x -->\n\nMore.\n'
printf '%s' "$readme" >"$work/good.md"
expected=$'a: b\n\tcmd $<\n\nc:'
if ! got=$(recipe_block "$work/good.md" x); then
    echo "FAILED: a good block was refused" >&2
    status=1
elif [ "$got" != "$expected" ]; then
    printf 'FAILED: the block came out as\n%s\n' "$got" >&2
    status=1
fi

# what | README text
while IFS='|' read -r what text; do
    printf '%b' "$text" >"$work/bad.md"
    if recipe_block "$work/bad.md" x >/dev/null 2>&1; then
        echo "FAILED: $what was accepted" >&2
        status=1
    fi
done <<'TABLE'
no block of that name|<!-- recipe:y -->\n\n    a: b\n\n<!-- /recipe:y -->\n
a block never closed|<!-- recipe:x -->\n\n    a: b\n
an empty block|<!-- recipe:x -->\n\n<!-- /recipe:x -->\n
a line of text inside|<!-- recipe:x -->\n\n    a: b\nprose\n    c:\n<!-- /recipe:x -->\n
TABLE
exit $status
