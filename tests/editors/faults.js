#!/usr/bin/env node
'use strict';
// Shows that check.js catches broken editor files: each fault below is put
// into a scratch copy of the editors folder, and the check must then fail,
// while the untouched copy passes. Arguments as for check.js:
//
//   faults.js vim EDITORS GUIDE SCHEMA...
//   faults.js textmate EDITORS NODE_MODULES VERSION GUIDE SCHEMA...

const fs = require('fs');
const os = require('os');
const path = require('path');
const { checkVim, checkTextMate, readInputs } = require('./check');

const VIM_SYNTAX = 'vim/syntax/morv.vim';
const GRAMMAR = 'textmate/morv.tmLanguage.json';

// Edits the grammar as data: fn gets the parsed grammar and changes it.
function grammarEdit(fn) {
    return (text) => {
        const grammar = JSON.parse(text);
        fn(grammar);
        return JSON.stringify(grammar, null, 2);
    };
}

function withoutPattern(list, name) {
    const i = list.findIndex((p) => p.name === name);
    if (i >= 0) {
        list.splice(i, 1);
    }
}

const FAULTS = {
    vim: [
        ['a keyword left out', VIM_SYNTAX, (t) => t.replace(/^(syntax keyword morvStructure .*) dictionary/m, '$1')],
        ['an escaped quote ends a string', VIM_SYNTAX, (t) => t.replace('+\\\\\\%(["\'', '+\\\\\\%([\'')],
        ['no escapes in strings', VIM_SYNTAX, (t) => t.replace(' contains=morvEscape', '')],
        ['keywords in another case not marked', VIM_SYNTAX, (t) => t.replace(/^syntax keyword morvKeywordCase .*\n/mg, '')],
        ['documentation comments as plain ones', VIM_SYNTAX, (t) => t.replace(/^syntax region morvDocComment .*\n/m, '')],
        ['hexadecimal integers left out', VIM_SYNTAX, (t) => t.replace('0x\\x\\+\\|', '')],
        ['global metadata brackets as two', VIM_SYNTAX, (t) => t.replace(/^syntax match morvGlobalMetadataDelim .*\n/m, '')],
        ['no include file', VIM_SYNTAX, (t) => t.replace(/^syntax match morvIncluded .*\n/m, '')],
        ['*.zeq not detected', 'vim/ftdetect/morv.vim', (t) => t.replace('*.zeq set', '*.zq set')],
    ],
    textmate: [
        ['a keyword left out', GRAMMAR, (t) => t.replace('|dictionary|enum)', '|enum)')],
        ['an escaped quote ends a string', GRAMMAR, (t) => t.replace('[\\"\'\\\\\\\\?', '[\'\\\\\\\\?')],
        ['keywords in another case not marked', GRAMMAR, grammarEdit((g) => {
            withoutPattern(g.repository.names.patterns, 'invalid.illegal.keyword-case.morv');
        })],
        ['documentation comments as plain ones', GRAMMAR, grammarEdit((g) => {
            withoutPattern(g.repository.comments.patterns, 'comment.block.documentation.morv');
        })],
        ['hexadecimal integers left out', GRAMMAR, grammarEdit((g) => {
            withoutPattern(g.repository.numbers.patterns, 'constant.numeric.integer.hexadecimal.morv');
        })],
        ['floating forms left out', GRAMMAR, grammarEdit((g) => {
            withoutPattern(g.repository.numbers.patterns, 'constant.numeric.float.morv');
        })],
        ['no preprocessor lines', GRAMMAR, grammarEdit((g) => {
            g.patterns = g.patterns.filter((p) => p.include !== '#preprocessor');
        })],
        ['*.zeq not mapped', 'textmate/package.json', (t) => t.replace('".zeq"', '".zq"')],
    ],
};

async function main(argv) {
    const [client, editors, ...rest] = argv;
    let run;
    if (client === 'vim' && rest.length >= 1) {
        const inputs = readInputs(rest[0], rest.slice(1));
        run = async (dir) => checkVim(dir, inputs);
    } else if (client === 'textmate' && rest.length >= 3) {
        const inputs = readInputs(rest[2], rest.slice(3));
        run = (dir) => checkTextMate(dir, rest[0], rest[1], inputs);
    } else {
        console.error('usage: faults.js vim EDITORS GUIDE SCHEMA...\n' +
                      '       faults.js textmate EDITORS NODE_MODULES VERSION GUIDE SCHEMA...');
        return 2;
    }
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morv-faults-'));
    let failures = 0;
    try {
        const untouched = await run(editors);
        if (untouched.length > 0) {
            console.log(`the untouched editor files fail already: ${untouched[0]}`);
            return 1;
        }
        for (const [i, [what, file, change]] of FAULTS[client].entries()) {
            const copy = path.join(work, `copy${i}`);
            fs.cpSync(editors, copy, { recursive: true });
            const target = path.join(copy, file);
            const before = fs.readFileSync(target, 'utf8');
            const after = change(before);
            if (after === before) {
                console.log(`${what}: the fault no longer applies to ${file}`);
                failures++;
                continue;
            }
            fs.writeFileSync(target, after);
            const problems = await run(copy);
            if (problems.length === 0) {
                console.log(`${what}: not caught`);
                failures++;
            } else {
                console.log(`${what}: caught (${problems[0]})`);
            }
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
    return failures === 0 ? 0 : 1;
}

main(process.argv.slice(2)).then((status) => { process.exitCode = status; }, (err) => {
    console.error(`faults.js: ${err.message}`);
    process.exitCode = 2;
});
