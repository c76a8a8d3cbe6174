#!/usr/bin/env bash
# Checks the include matrix of a source tree laid out as src/<layer>/:
# every quoted include names its layer ("layer/Header.h"), the layer is the
# including file's own or one below it, and a header of another layer is one
# of that layer's public headers. Bare names ("Grammar.h") are allowed for
# files generated into the layer's own build folder.
#
#   check-includes.sh SRC_DIR layer=Public1.h,Public2.h ...
#
# Prints every violation as "file:line: reason" and fails when there is one.
set -euo pipefail

src=$1
shift

declare -A public
for entry in "$@"; do
    public[${entry%%=*}]=",${entry#*=},"
done

# The layers each layer may include, itself first.
declare -A allowed=(
    [support]="support"
    [preprocess]="preprocess support"
    [parser]="parser support"
    [cppmap]="cppmap parser support"
    [gen]="gen cppmap parser support"
    [driver]="driver gen cppmap preprocess parser support"
    [compat]="compat cppmap preprocess parser support"
)

violations=0
report() {
    echo "$1: $2"
    violations=$((violations + 1))
}

for dir in "$src"/*/; do
    layer=$(basename "$dir")
    if [ -z "${allowed[$layer]+x}" ]; then
        report "$dir" "unknown layer \`$layer'"
        continue
    fi
    while IFS= read -r -d '' file; do
        while IFS=: read -r line text; do
            target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"$text")
            [ -n "$target" ] || continue
            if [[ "$target" != */* ]]; then
                continue
            fi
            to=${target%%/*}
            header=${target#*/}
            if [[ " ${allowed[$layer]} " != *" $to "* ]]; then
                report "$file:$line" "layer \`$layer' may not include \`$target'"
            elif [ "$to" != "$layer" ] && [[ "${public[$to]-}" != *",$header,"* ]]; then
                report "$file:$line" "\`$target' is internal to layer \`$to'"
            fi
        done < <(grep -n '#[[:space:]]*include' "$file" || true)
    done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.y' -o -name '*.l' \) -print0)
done

if [ "$violations" -gt 0 ]; then
    echo "$violations include(s) break the layering"
    exit 1
fi
echo "include matrix holds"
