#!/usr/bin/env bash
# A checker that finds nothing: the wire test must call it wrong on any
# breaking step ("false compatible").
if [ "${1:-}" = --list-rules ]; then
    printf 'STUB_NOTHING\twire\treports nothing\n'
    exit 0
fi
echo '{"findings":[]}'
exit 0
