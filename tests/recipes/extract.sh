# Sourced. The build recipes of the README are indented code blocks between
# the invisible lines "<!-- recipe:NAME -->" and "<!-- /recipe:NAME -->";
# recipe_block prints one without its indentation, and fails when the
# block is missing, empty, not closed, or holds a line that is not code.
#
# usage: recipe_block README NAME
recipe_block() {
    awk -v name="$2" '
        $0 == "<!-- recipe:" name " -->" { inside = 1; found = 1; next }
        $0 == "<!-- /recipe:" name " -->" { inside = 0; closed = 1; next }
        !inside { next }
        $0 == "" { if (code) blank = blank "\n"; next }
        substr($0, 1, 4) == "    " { printf "%s%s\n", blank, substr($0, 5); blank = ""; code = 1; next }
        { print "README: a line in recipe " name " is not indented as code: " $0 > "/dev/stderr"; bad = 1 }
        END {
            if (!found || !closed || !code || bad) {
                if (!bad) print "README: no complete recipe " name > "/dev/stderr"
                exit 1
            }
        }' "$1"
}
