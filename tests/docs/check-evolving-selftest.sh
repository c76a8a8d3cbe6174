#!/usr/bin/env bash
# Shows that the check of the schema-evolution guide refuses a guide that no
# longer matches morv-compat: the real guide passes, then each alteration of
# it, made one at a time, must be refused.
#
#   check-evolving-selftest.sh CHECK MORV-COMPAT GUIDE
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 CHECK MORV-COMPAT GUIDE" >&2
    exit 2
fi
check=$1
compat=$2
guide=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
problems=0

# expect RESULT WHAT PROGRAM GUIDE, from check-expect.sh
source "$(dirname "$0")/check-expect.sh"

expect pass "the guide as it is" "$compat" "$guide"

# Each alteration is an awk program over the guide's lines; "first finding"
# is the first line of the first ```text block.
alterations=(
    "a finding with one word changed|in_text && !done { sub(/ removed/, \" deleted\"); done = 1 }"
    "a finding dropped|in_text && !done { done = 1; next }"
    "a finding moved to another line|in_text && !done { sub(/:[0-9]+:/, \":99:\"); done = 1 }"
    "the findings of a pair left out|/^\`\`\`text\$/ && !done { skipping = 1; next } skipping { if (\$0 == \"\`\`\`\") { skipping = 0; done = 1 } next }"
    "a compatible edit that breaks|/^\`\`\`zeq after\$/ && !done { in_after = 1 } in_after && /struct Item { string name; };/ { sub(/string name;/, \"string name; int count;\"); done = 1; in_after = 0 }"
    "a rule's section removed|/^### STRUCT_MEMBER_RENAMED\$/ { \$0 = \"### Renaming a member\" }"
    "a rule's section without its finding|/^### CONSTANT_TYPE_CHANGED\$/ { skip = 1 } skip && /^module Shop { const long/ { sub(/long/, \"int\"); skip = 0 }"
)
for entry in "${alterations[@]}"; do
    what=${entry%%|*}
    program=${entry#*|}
    awk "
        /^\`\`\`text\$/ { seen++; if (seen == 1) { print; in_text = 1; next } }
        in_text && /^\`\`\`\$/ { in_text = 0 }
        $program
        { print }
    " "$guide" > "$scratch/guide.md"
    if cmp -s "$guide" "$scratch/guide.md"; then
        echo "the alteration changed nothing: $what"
        problems=$((problems + 1))
        continue
    fi
    expect fail "$what" "$compat" "$scratch/guide.md"
done

if [ "$problems" -ne 0 ]; then
    echo "$problems problem(s) in the guide check"
    exit 1
fi
echo "the guide check refuses every alteration"
