#!/usr/bin/env bash
# Writes the enumerations at the edges of the three wire widths: 127
# enumerators still fit a byte, 128 need a short and 32768 an int.
set -eu
out=$1
enumerators()
{
    local prefix=$1 count=$2 i
    for ((i = 0; i < count; ++i)); do
        # Many per line: the preprocessor counts lines only up to 32767.
        if [ $i -gt 0 ]; then
            printf ','
            if [ $((i % 64)) = 0 ]; then
                printf '\n'
            else
                printf ' '
            fi
        fi
        if [ $((i % 64)) = 0 ]; then
            printf '        '
        fi
        printf '%s%d' "$prefix" "$i"
    done
    printf '\n'
}
{
    echo "module Widths"
    echo "{"
    for e in "Widest8 a 127" "Narrowest16 b 128" "Widest16 c 32767" "Narrowest32 d 32768"; do
        read -r name prefix count <<< "$e"
        echo "    enum $name"
        echo "    {"
        enumerators "$prefix" "$count"
        echo "    };"
    done
    echo "    sequence<Narrowest32> Wides;"
    echo "    struct AllWidths { Widest8 w8; Narrowest16 n16; Widest16 w16; Narrowest32 n32; };"
    echo "};"
} > "$out/Widths.zeq"
