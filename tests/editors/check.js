#!/usr/bin/env node
'use strict';
// Holds the highlighting of the editor files to what the translator reads,
// character by character, over every example of the language guide and the
// schemas given:
//
//   check.js vim EDITORS GUIDE SCHEMA...
//   check.js textmate EDITORS NODE_MODULES VERSION GUIDE SCHEMA...
//
// EDITORS is the editors folder of the source tree. The vim client runs Vim
// headless with only EDITORS/vim (and Vim's own runtime) on its runtime
// path; the textmate client loads EDITORS/textmate through the library
// editors read TextMate grammars with, installed in NODE_MODULES, and checks
// that the extension manifest beside the grammar carries VERSION.
//
// Every character must get the highlight of its class (morv-lexer.js): no
// error highlight but on a keyword written in another case, every keyword a
// keyword, comments, documentation comments, strings, escapes, numbers,
// metadata brackets and preprocessor lines as such, and nothing else any of
// these. The inputs together must show every keyword and every class, so a
// rule cannot pass for want of an example.

const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { KEYWORDS, classify, guideExamples, caseErrorsDisagree } = require('./morv-lexer');

function readInputs(guide, schemas) {
    const inputs = guideExamples(fs.readFileSync(guide, 'utf8'), path.basename(guide));
    if (inputs.length === 0) {
        throw new Error(`${guide}: no examples found`);
    }
    for (const schema of schemas) {
        inputs.push({ name: path.basename(schema), firstLine: 1, text: fs.readFileSync(schema, 'utf8') });
    }
    for (const input of inputs) {
        // Vim counts columns in bytes, the grammar library in UTF-16 units;
        // in ASCII both are characters.
        if (/[^\x00-\x7f]/.test(input.text)) {
            throw new Error(`${input.name}: not ASCII`);
        }
    }
    return inputs;
}

// Compares one input: got[line][col] is the category the editor gave, with
// a description of its highlight for the report. Returns problem lines.
function compare(input, got, seen) {
    const expected = classify(input.text);
    const problems = [];
    const lines = input.text.split('\n');
    let offset = 0;
    lines.forEach((line, l) => {
        for (let c = 0; c < line.length; c++) {
            const want = expected[offset + c];
            seen.classes.add(want);
            const [category, what] = (got[l] && got[l][c]) || ['missing', 'no highlight reported'];
            const ok = want === 'preproc-rest'
                ? category !== 'keyword-case' && !category.startsWith('unknown')
                : category === want;
            if (!ok) {
                problems.push(`${input.name.replace(/:\d+$/, '')}:${input.firstLine + l}:${c + 1}: ` +
                              `\`${line[c]}' should be ${want}, is ${category} (${what}) in: ${line.trim()}`);
            }
        }
        const words = line.matchAll(/(?<![\\A-Za-z0-9_])[A-Za-z_][A-Za-z0-9_]*/g);
        for (const m of words) {
            if (expected[offset + m.index] === 'keyword') {
                seen.keywords.add(m[0]);
            }
        }
        offset += line.length + 1;
    });
    return problems;
}

// What the inputs show as a whole, and the reference held to the
// translator's own messages in the guide.
function coverage(inputs, seen) {
    const problems = [];
    for (const input of inputs) {
        const disagreement = input.messages && caseErrorsDisagree(input);
        if (disagreement) {
            problems.push(`${input.name}: ${disagreement}`);
        }
    }
    for (const keyword of KEYWORDS) {
        if (!seen.keywords.has(keyword)) {
            problems.push(`no input shows the keyword ${keyword}`);
        }
    }
    for (const cls of ['keyword', 'keyword-case', 'comment', 'doc-comment', 'string', 'escape', 'number',
        'meta-delim', 'global-delim', 'directive', 'include-file', 'preproc-rest', 'plain']) {
        if (!seen.classes.has(cls)) {
            problems.push(`no input shows a character of class ${cls}`);
        }
    }
    return problems;
}

// Vim: syntax group of each character, and the highlight group each of the
// file's groups links to.
const VIM_GROUPS = {
    morvStructure: ['keyword', ['Structure']],
    morvKeyword: ['keyword', ['Keyword', 'Statement']],
    morvType: ['keyword', ['Type']],
    morvStorageClass: ['keyword', ['StorageClass']],
    morvBoolean: ['keyword', ['Boolean']],
    morvKeywordCase: ['keyword-case', ['Error']],
    morvComment: ['comment', ['Comment']],
    morvLineComment: ['comment', ['Comment']],
    morvDocComment: ['doc-comment', ['SpecialComment']],
    morvString: ['string', ['String']],
    morvEscape: ['escape', ['SpecialChar']],
    morvNumber: ['number', ['Number']],
    morvFloat: ['number', ['Float']],
    morvMetadataDelim: ['meta-delim', ['Delimiter']],
    morvGlobalMetadataDelim: ['global-delim', ['PreProc']],
    morvPreProc: ['directive', ['PreProc']],
    morvInclude: ['directive', ['Include']],
    morvDefine: ['directive', ['Define']],
    morvPreCondit: ['directive', ['PreCondit']],
    morvIncluded: ['include-file', ['String']],
    morvEscapedName: ['plain', null],
    '-': ['plain', null],
};

function checkVim(editors, inputs) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'morv-vim-'));
    try {
        const files = inputs.map((input, i) => {
            const file = path.join(work, `input${i}.zeq`);
            fs.writeFileSync(file, input.text);
            return file;
        });
        fs.writeFileSync(path.join(work, 'list'), files.join('\n') + '\n');
        const out = path.join(work, 'out');
        const runtime = path.resolve(editors, 'vim');
        const vim = spawnSync('vim', [
            '-Nu', 'NONE', '-i', 'NONE', '-n', '-Es',
            '--cmd', `set runtimepath=${runtime.replace(/([ ,\\])/g, '\\$1')},$VIMRUNTIME`,
            '--cmd', `let g:morv_list = '${path.join(work, 'list')}'`,
            '--cmd', `let g:morv_out = '${out}'`,
            '-c', 'filetype on', '-c', 'syntax on',
            '-S', path.join(__dirname, 'vim-dump.vim'),
        ], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
        if (vim.error || vim.status !== 0 || !fs.existsSync(out)) {
            const said = fs.existsSync(out) ? fs.readFileSync(out, 'utf8') : '';
            return [`vim failed (status ${vim.status}${vim.error ? ', ' + vim.error.message : ''}): ` +
                    `${said}${vim.stdout}${vim.stderr}`];
        }
        const problems = [];
        const lines = fs.readFileSync(out, 'utf8').split('\n');
        const links = new Map();
        const byFile = [];
        for (const line of lines) {
            const [tag, ...rest] = line.split('\t');
            if (tag === 'file') {
                byFile.push({ filetype: rest[0], lines: [] });
            } else if (tag === 'line') {
                byFile[byFile.length - 1].lines.push(rest[0] === '' ? [] : rest[0].split(','));
            } else if (tag === 'link') {
                links.set(rest[0], rest[1]);
            }
        }
        if (byFile.length !== inputs.length) {
            return [`vim reported ${byFile.length} files of ${inputs.length}`];
        }
        for (const [group, [, targets]] of Object.entries(VIM_GROUPS)) {
            if (targets && !targets.includes(links.get(group))) {
                problems.push(`vim group ${group} links to ${links.get(group) || 'nothing'}, ` +
                              `expected ${targets.join(' or ')}`);
            }
        }
        const seen = { keywords: new Set(), classes: new Set() };
        inputs.forEach((input, i) => {
            if (byFile[i].filetype !== 'morv') {
                problems.push(`${input.name}: vim gives a .zeq file the filetype '${byFile[i].filetype}'`);
            }
            const got = byFile[i].lines.map((groups) => groups.map((group) => {
                const known = VIM_GROUPS[group];
                return [known ? known[0] : `unknown group ${group}`, group];
            }));
            problems.push(...compare(input, got, seen));
        });
        return problems.concat(coverage(inputs, seen));
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
}

// TextMate: the innermost scope of each character that says what it is;
// punctuation scopes defer to the scope around them.
const TM_SCOPES = [
    [/^invalid\.illegal\.keyword-case\.morv$/, 'keyword-case'],
    [/^constant\.character\.escape\.morv$/, 'escape'],
    [/^comment\.block\.documentation\.morv$/, 'doc-comment'],
    [/^comment\.(block|line\.double-slash)\.morv$/, 'comment'],
    [/^string\.quoted\.[a-z-.]+\.include\.morv$/, 'include-file'],
    [/^string\.quoted\.double\.morv$/, 'string'],
    [/^constant\.numeric\.(float|integer\.(decimal|octal|hexadecimal))\.morv$/, 'number'],
    [/^punctuation\.definition\.metadata\.global\.(begin|end)\.morv$/, 'global-delim'],
    [/^punctuation\.definition\.metadata\.(begin|end)\.morv$/, 'meta-delim'],
    [/^keyword\.control\.directive(\.[a-z]+)?\.morv$/, 'directive'],
    [/^(storage\.type(\.primitive)?|storage\.modifier|constant\.language\.boolean)\.morv$/, 'keyword'],
    [/^meta\.preprocessor(\.[a-z]+)?\.morv$/, 'preproc-body'],
    [/^variable\.other\.escaped\.morv$/, 'plain'],
    [/^source\.morv$/, 'plain'],
];

function tmCategory(scopes) {
    for (let i = scopes.length - 1; i >= 0; i--) {
        if (/^punctuation\.definition\.(comment|string|directive)\./.test(scopes[i])) {
            continue;
        }
        const known = TM_SCOPES.find(([re]) => re.test(scopes[i]));
        return known ? known[1] : `unknown scope ${scopes[i]}`;
    }
    return 'plain';
}

async function checkTextMate(editors, nodeModules, version, inputs) {
    const problems = [];
    const dir = path.join(editors, 'textmate');
    const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'));
    const language = (manifest.contributes.languages || []).find((l) => (l.extensions || []).includes('.zeq'));
    const grammarEntry = (manifest.contributes.grammars || []).find((g) => language && g.language === language.id);
    if (!language || !grammarEntry || grammarEntry.scopeName !== 'source.morv') {
        return ['the extension manifest maps no .zeq language to the grammar of source.morv'];
    }
    if (manifest.version !== version) {
        problems.push(`the extension manifest has version ${manifest.version}, the project ${version}`);
    }
    if (language.configuration) {
        JSON.parse(fs.readFileSync(path.join(dir, language.configuration), 'utf8'));
    }
    const grammarFile = path.join(dir, grammarEntry.path);

    const vsctm = require(path.join(nodeModules, 'vscode-textmate'));
    const onig = require(path.join(nodeModules, 'vscode-oniguruma'));
    const wasm = fs.readFileSync(path.join(nodeModules, 'vscode-oniguruma', 'release', 'onig.wasm'));
    await onig.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new vsctm.Registry({
        onigLib: Promise.resolve({
            createOnigScanner: (patterns) => new onig.OnigScanner(patterns),
            createOnigString: (s) => new onig.OnigString(s),
        }),
        loadGrammar: async (scopeName) => (scopeName === 'source.morv'
            ? vsctm.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile)
            : null),
    });
    const grammar = await registry.loadGrammar('source.morv');
    if (!grammar) {
        return problems.concat([`${grammarFile}: the library loads no grammar`]);
    }
    const seen = { keywords: new Set(), classes: new Set() };
    for (const input of inputs) {
        let stack = vsctm.INITIAL;
        const got = input.text.split('\n').map((line) => {
            const result = grammar.tokenizeLine(line, stack);
            stack = result.ruleStack;
            const row = [];
            for (const token of result.tokens) {
                const category = tmCategory(token.scopes);
                for (let c = token.startIndex; c < Math.min(token.endIndex, line.length); c++) {
                    row[c] = [category, token.scopes.slice(1).join(' ') || 'source.morv'];
                }
            }
            return row;
        });
        problems.push(...compare(input, got, seen));
    }
    return problems.concat(coverage(inputs, seen));
}

function report(problems) {
    const shown = problems.slice(0, 40);
    for (const p of shown) {
        console.log(p);
    }
    if (problems.length > shown.length) {
        console.log(`... and ${problems.length - shown.length} more`);
    }
}

async function main(argv) {
    const [client, editors, ...rest] = argv;
    let problems;
    let inputs;
    if (client === 'vim' && rest.length >= 1) {
        inputs = readInputs(rest[0], rest.slice(1));
        problems = checkVim(editors, inputs);
    } else if (client === 'textmate' && rest.length >= 3) {
        inputs = readInputs(rest[2], rest.slice(3));
        problems = await checkTextMate(editors, rest[0], rest[1], inputs);
    } else {
        console.error('usage: check.js vim EDITORS GUIDE SCHEMA...\n' +
                      '       check.js textmate EDITORS NODE_MODULES VERSION GUIDE SCHEMA...');
        return 2;
    }
    report(problems);
    if (problems.length > 0) {
        console.log(`${client}: ${problems.length} problem(s) in ${inputs.length} input(s)`);
        return 1;
    }
    console.log(`${client}: ${inputs.length} input(s) highlighted as the translator reads them`);
    return 0;
}

module.exports = { checkVim, checkTextMate, readInputs };

if (require.main === module) {
    main(process.argv.slice(2)).then((status) => { process.exitCode = status; }, (err) => {
        console.error(`check.js: ${err.message}`);
        process.exitCode = 2;
    });
}
