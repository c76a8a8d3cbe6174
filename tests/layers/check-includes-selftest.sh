#!/usr/bin/env bash
# The include check must reject an upward include and an include of another
# layer's internal header, and accept a tree that keeps the rules.
set -euo pipefail

check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/src/support" "$scratch/src/parser" "$scratch/src/gen"
printf '#include "support/Handle.h"\n' >"$scratch/src/parser/Unit.cpp"
printf '#include "parser/SyntaxTree.h"\n#include "Grammar.h"\n' >"$scratch/src/gen/Gen.cpp"
args=(support=Handle.h parser=SyntaxTree.h gen=Gen.h)

bash "$check" "$scratch/src" "${args[@]}" >/dev/null || { echo "a clean tree was rejected"; exit 1; }

printf '#include "gen/Gen.h"\n' >>"$scratch/src/parser/Unit.cpp"
if bash "$check" "$scratch/src" "${args[@]}" >/dev/null; then
    echo "an upward include was accepted"
    exit 1
fi
sed -i '$d' "$scratch/src/parser/Unit.cpp"

printf '#include "parser/NameRules.h"\n' >>"$scratch/src/gen/Gen.cpp"
if bash "$check" "$scratch/src" "${args[@]}" >/dev/null; then
    echo "an include of another layer's internal header was accepted"
    exit 1
fi
sed -i '$d' "$scratch/src/gen/Gen.cpp"

# A second program on the front end stands beside the generator, not on it.
mkdir -p "$scratch/src/compat"
printf '#include "parser/SyntaxTree.h"\n' >"$scratch/src/compat/Checker.cpp"
bash "$check" "$scratch/src" "${args[@]}" >/dev/null || { echo "the compat layer's own includes were rejected"; exit 1; }
printf '#include "gen/Gen.h"\n' >>"$scratch/src/compat/Checker.cpp"
if bash "$check" "$scratch/src" "${args[@]}" >/dev/null; then
    echo "the compat layer was allowed to include the generator"
    exit 1
fi
echo "the include check rejects both kinds of violation"
