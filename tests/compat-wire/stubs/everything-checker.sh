#!/usr/bin/env bash
# A checker that reports every definition of both versions as a wire break:
# the wire test can find no false "compatible" in what it says.
if [ "${1:-}" = --list-rules ]; then
    printf 'STUB_EVERYTHING\twire\treports every definition\n'
    exit 0
fi
old=${*: -2:1}
new=${*: -1}
sep=
printf '{"findings":['
for f in "$old" "$new"; do
    module=$(sed -n 's/^module \([A-Za-z0-9_]*\).*/\1/p' "$f" | head -n 1)
    for name in "" $(sed -n -E 's/^ *(local )?(enum|struct|class|exception|interface|sequence<.*>|dictionary<.*>) +([A-Za-z0-9_]+).*/\3/p' "$f"); do
        printf '%s{"file":"%s","line":1,"rule":"STUB_EVERYTHING","category":"wire","definition":"::%s%s","message":"m"}' \
            "$sep" "$f" "$module" "${name:+::$name}"
        sep=,
    done
done
printf ']}\n'
exit 1
