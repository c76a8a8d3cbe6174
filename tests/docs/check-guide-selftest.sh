#!/usr/bin/env bash
# Shows that the guide check catches a guide that no longer matches the
# translator.
#
#   check-guide-selftest.sh CHECK MORV2CPPE GUIDE
#
# First the real guide, altered in one place at a time, must be refused by
# the check with the real translator (after the unaltered guide has passed,
# so that each refusal is the alteration's doing). Then small guides run
# against a stand-in translator that executes the example as a shell
# script: this separates the status, standard error and written-files checks
# from the comparison of messages.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 CHECK MORV2CPPE GUIDE" >&2
    exit 2
fi
check=$1
translator=$2
guide=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
problems=0

# expect RESULT WHAT PROGRAM GUIDE, from check-expect.sh
source "$(dirname "$0")/check-expect.sh"

# The alterations of the real guide, each an awk program over its lines. In
# them, "first text line" is the first line inside the first ```text block.
alterations=(
    "a message with one word changed|first_text && !done { sub(/ [a-z]+/, \" altered\"); done = 1 }"
    "a message line dropped|first_text && !done { done = 1; next }"
    "a message line added|first_text && !done { print; done = 1 }"
    "a message moved to another line number|first_text && !done { sub(/:[0-9]+:/, \":99:\"); done = 1 }"
    "a warning shown as an error|/: warning: ignoring invalid metadata/ && !done { sub(/warning: /, \"\"); done = 1 }"
    "the messages of an example left out|/^\`\`\`text\$/ && !done { skipping = 1; next } skipping { if (\$0 == \"\`\`\`\") { skipping = 0; done = 1 } next }"
    "a syntax error in an example shown as valid|/^\`\`\`morv/ && !done { print; print \"garbage\"; done = 1; next }"
    "a fenced block left open at the end|{ lines[NR] = \$0; next } END { for (i = 1; i < NR; i++) print lines[i] }"
)

expect pass "the guide as it stands" "$translator" "$guide"
for entry in "${alterations[@]}"; do
    what=${entry%%|*}
    program=${entry#*|}
    awk '
        first_text_seen == 0 && prev == "```text" { first_text = 1; first_text_seen = 1 }
        { prev = $0 }
        '"$program"'
        { print; first_text = 0 }
    ' "$guide" > "$scratch/altered.md"
    if cmp -s "$guide" "$scratch/altered.md"; then
        echo "the alteration changed nothing: $what"
        problems=$((problems + 1))
        continue
    fi
    expect fail "$what" "$translator" "$scratch/altered.md"
done

# A stand-in translator: runs the example file (its last argument) as a
# shell script in the example's folder.
cat > "$scratch/stand-in" <<'EOF'
#!/usr/bin/env bash
for file; do :; done
base=${file%.zeq}
. "./$file"
EOF
chmod +x "$scratch/stand-in"

# mini NAME RESULT: the guide is read from standard input.
mini() {
    cat > "$scratch/$1.md"
    expect "$2" "$1" "$scratch/stand-in" "$scratch/$1.md"
}

fence='```'
mini "a silent example that writes its files" pass <<EOF
${fence}morv
touch "\$base.h" "\$base.cpp"; exit 0
${fence}
EOF
mini "an error with status 1" pass <<EOF
${fence}morv
echo "example.zeq:1: syntax error"; exit 1
${fence}
${fence}text
example.zeq:1: syntax error
${fence}
EOF
mini "a warning with status 0 and files written" pass <<EOF
${fence}morv
echo "example.zeq:1: warning: careful"; touch "\$base.h" "\$base.cpp"; exit 0
${fence}
${fence}text
example.zeq:1: warning: careful
${fence}
EOF
mini "a named example seen by a later one, with options" pass <<EOF
${fence}morv Common.zeq
touch "\$base.h" "\$base.cpp"; exit 0
${fence}

${fence}morv -I. -DX
[ "\$1 \$2" = "-I. -DX" ] && [ -f Common.zeq ] && touch "\$base.h" "\$base.cpp"
${fence}
EOF
mini "an error with status 0" fail <<EOF
${fence}morv
echo "example.zeq:1: syntax error"; touch "\$base.h" "\$base.cpp"; exit 0
${fence}
${fence}text
example.zeq:1: syntax error
${fence}
EOF
mini "a warning with status 1" fail <<EOF
${fence}morv
echo "example.zeq:1: warning: careful"; exit 1
${fence}
${fence}text
example.zeq:1: warning: careful
${fence}
EOF
mini "a silent example with status 1" fail <<EOF
${fence}morv
exit 1
${fence}
EOF
mini "a silent example that writes no files" fail <<EOF
${fence}morv
exit 0
${fence}
EOF
mini "an example that writes to standard error" fail <<EOF
${fence}morv
echo "mcpp: warning" >&2; touch "\$base.h" "\$base.cpp"; exit 0
${fence}
EOF
mini "a text block after prose, not after an example" fail <<EOF
Some prose.

${fence}text
example.zeq:1: syntax error
${fence}
EOF
mini "a guide without examples" fail <<EOF
Only prose here.
EOF
mini "an unknown word on the fence line" fail <<EOF
${fence}morv strict
touch "\$base.h" "\$base.cpp"; exit 0
${fence}
EOF

if [ "$problems" -ne 0 ]; then
    echo "the guide check missed $problems fault(s)"
    exit 1
fi
echo "the guide check refuses every altered guide and stand-in fault"
