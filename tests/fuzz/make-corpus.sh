#!/usr/bin/env bash
# Rebuilds corpus/ from the test inputs that the translator accepts: each is
# preprocessed (the fuzz harness reads preprocessed text) and its own file
# name is replaced by the harness's main file, so that its definitions count
# as the main file's and reach the generator.
#   make-corpus.sh MORV2CPPE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The hand-written seeds (hand-*.zeq) stay.
rm -f "$here"/corpus/case-*.zeq "$here"/corpus/compile-*.zeq
mkdir -p "$here/corpus"

add() {
    local file=$1 name=$2
    local dir base opts=()
    dir=$(dirname "$file")
    base=$(basename "$file")
    # The options the input is translated with, where its folder names them;
    # only those that change what is accepted matter here.
    for f in "$dir/args" "$dir/options"; do
        [ -f "$f" ] || continue
        for word in $(cat "$f"); do
            case $word in
                -I*|--zeq|--case-sensitive) opts+=("$word") ;;
            esac
        done
    done
    rm -rf "$work/out" && mkdir "$work/out"
    if ! (cd "$dir" && "$tool" "${opts[@]}" --output-dir "$work/out" "$base" > /dev/null 2>&1); then
        return 0
    fi
    local full
    full=$(cd "$dir" && pwd)/$base
    (cd "$dir" && "$tool" -E "${opts[@]}" "$base" 2>/dev/null) |
        sed -e "s|\"$full\"|\"/fuzz/Input.zeq\"|" |
        sed -e '1{/^#line 1 "\/fuzz\/Input.zeq"$/d}' > "$here/corpus/$name.zeq"
}

while IFS= read -r f; do
    rel=${f#"$root/tests/cases/"}
    add "$f" "case-$(dirname "$rel" | tr / -)"
done < <(find "$root/tests/cases" -name input.zeq | sort)

if [ -d "$root/tests/compile/inputs" ]; then
    while IFS= read -r f; do
        rel=${f#"$root/tests/compile/inputs/"}
        add "$f" "compile-$(dirname "$rel" | tr / -)-$(basename "$f" .zeq)"
    done < <(find "$root/tests/compile/inputs" -maxdepth 2 -name '*.zeq' | sort)
fi

ls "$here/corpus" | wc -l
