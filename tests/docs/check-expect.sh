# Sourced by the selftests of the guide checks.
#
# expect RESULT WHAT PROGRAM GUIDE: runs "$check" PROGRAM GUIDE, where RESULT
# is pass or fail; a wrong result is printed with the check's log and
# counted in problems. The caller sets check, scratch and problems.
expect() {
    local result=$1 what=$2 program=$3 file=$4 status=0
    bash "$check" "$program" "$file" > "$scratch/log" 2>&1 || status=$?
    if [ "$result" = pass ] && [ "$status" -ne 0 ]; then
        echo "refused, but should pass: $what"
        sed 's/^/    /' "$scratch/log"
        problems=$((problems + 1))
    elif [ "$result" = fail ] && [ "$status" -ne 1 ]; then
        echo "status $status, but should be refused with 1: $what"
        sed 's/^/    /' "$scratch/log"
        problems=$((problems + 1))
    fi
}
