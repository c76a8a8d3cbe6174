'use strict';
// What each character of a Morv source is, as the translator reads it: the
// reference an editor's highlighting is held to. It follows the scanner's
// rules (longest match, keywords in any case, escaped names, the string
// escapes, the numeric forms, comments, metadata brackets) over the source
// as written, so it also knows preprocessor lines, which the translator
// itself never sees.
//
// Classes, one per character:
//   keyword, keyword-case (a keyword written in another case: an error),
//   comment, doc-comment, string, escape (inside a string), number,
//   meta-delim ([ and ]), global-delim ([[ and ]]),
//   directive (the # and the directive's name), include-file,
//   preproc-rest (the rest of a preprocessor line: anything but an error),
//   plain (names, escaped names, punctuation, blanks).

const KEYWORDS = [
    'module', 'class', 'interface', 'exception', 'struct', 'sequence', 'dictionary', 'enum',
    'out', 'extends', 'implements', 'throws', 'void', 'byte', 'bool', 'short', 'int', 'long',
    'float', 'double', 'string', 'Object', 'LocalObject', 'local', 'const', 'false', 'true',
    'nonmutating', 'idempotent',
];
const KEYWORD_BY_LOWER = new Map(KEYWORDS.map((k) => [k.toLowerCase(), k]));

const EXPONENT = '(?:[eE][-+]?[0-9]+)';
const FLOAT = new RegExp(
    `[-+]?(?:[0-9]+\\.[0-9]*${EXPONENT}?|\\.[0-9]+${EXPONENT}?|[0-9]+${EXPONENT})[fF]?`, 'y');
const INTEGER = /[-+]?(?:0x[0-9a-fA-F]+|[0-9]+)/y;
const NAME = /[A-Za-z_][A-Za-z0-9_]*/y;

function matchAt(re, text, pos) {
    re.lastIndex = pos;
    const m = re.exec(text);
    return m ? m[0].length : 0;
}

function classify(text) {
    const cls = new Array(text.length).fill('plain');
    const mark = (from, to, c) => cls.fill(c, from, to);
    let pos = 0;
    let lineStart = true;
    while (pos < text.length) {
        const ch = text[pos];
        if (lineStart) {
            lineStart = false;
            const blanks = matchAt(/[ \t]*/y, text, pos);
            if (text[pos + blanks] === '#') {
                pos = preprocessorLine(text, pos + blanks, mark);
                continue;
            }
        }
        if (ch === '\n') {
            lineStart = true;
            pos++;
        } else if (text.startsWith('//', pos)) {
            const end = text.indexOf('\n', pos);
            const stop = end < 0 ? text.length : end;
            mark(pos, stop, 'comment');
            pos = stop;
        } else if (text.startsWith('/*', pos)) {
            const close = text.indexOf('*/', pos + 2);
            const stop = close < 0 ? text.length : close + 2;
            // The comment's text starts after /*; it is documentation when
            // that text starts with a star, so /**/ is not and /***/ is.
            const doc = text[pos + 2] === '*' && close !== pos + 2;
            mark(pos, stop, doc ? 'doc-comment' : 'comment');
            lineStart = text[stop - 1] === '\n';
            pos = stop;
        } else if (text.startsWith('[[', pos) || text.startsWith(']]', pos)) {
            mark(pos, pos + 2, 'global-delim');
            pos += 2;
        } else if (ch === '[' || ch === ']') {
            mark(pos, pos + 1, 'meta-delim');
            pos++;
        } else if (ch === '"') {
            pos = stringLiteral(text, pos, mark);
            lineStart = text[pos - 1] === '\n';
        } else if (ch === '\\' && matchAt(NAME, text, pos + 1) > 0) {
            pos += 1 + matchAt(NAME, text, pos + 1);
        } else if (matchAt(NAME, text, pos) > 0) {
            const len = matchAt(NAME, text, pos);
            const word = text.substr(pos, len);
            const keyword = KEYWORD_BY_LOWER.get(word.toLowerCase());
            if (keyword !== undefined) {
                mark(pos, pos + len, keyword === word ? 'keyword' : 'keyword-case');
            }
            pos += len;
        } else {
            const len = Math.max(matchAt(FLOAT, text, pos), matchAt(INTEGER, text, pos));
            if (len > 0) {
                mark(pos, pos + len, 'number');
                pos += len;
            } else {
                pos++;
            }
        }
    }
    return cls;
}

// From the # of a preprocessor line to its end (continued over a
// backslash at the end of a line); returns the position of the final
// newline.
function preprocessorLine(text, pos, mark) {
    let end = pos;
    for (;;) {
        const nl = text.indexOf('\n', end);
        end = nl < 0 ? text.length : nl;
        if (nl < 0 || text[end - 1] !== '\\') {
            break;
        }
        end++;
    }
    mark(pos, end, 'preproc-rest');
    const head = /#[ \t]*(?:[A-Za-z_][A-Za-z0-9_]*)?/y;
    head.lastIndex = pos;
    const directive = head.exec(text)[0];
    mark(pos, pos + directive.length, 'directive');
    if (/^#[ \t]*include$/.test(directive)) {
        const file = /[ \t]*("[^"\n]*"|<[^>\n]*>)/y;
        file.lastIndex = pos + directive.length;
        const m = file.exec(text);
        if (m) {
            const start = file.lastIndex - m[1].length;
            mark(start, file.lastIndex, 'include-file');
        }
    }
    return end;
}

// From the opening quote; returns the position after the literal.
function stringLiteral(text, pos, mark) {
    const start = pos;
    pos++;
    while (pos < text.length && text[pos] !== '"') {
        if (text[pos] !== '\\' || pos + 1 >= text.length) {
            mark(pos, pos + 1, 'string');
            pos++;
            continue;
        }
        const e = text[pos + 1];
        let len = 0;
        if ('"\'\\?abfnrtv'.includes(e)) {
            len = 2;
        } else if ('0123'.includes(e)) {
            len = 2 + matchAt(/[0-7]{0,2}/y, text, pos + 2);
        } else if (e === 'x') {
            len = 2 + matchAt(/[0-9a-fA-F]*/y, text, pos + 2);
        }
        if (len > 0) {
            mark(pos, pos + len, 'escape');
            pos += len;
        } else {
            // The backslash stays an ordinary character; what follows is
            // read again.
            mark(pos, pos + 1, 'string');
            pos++;
        }
    }
    const stop = Math.min(pos + 1, text.length);
    mark(start, start + 1, 'string');
    mark(pos, stop, 'string');
    return stop;
}

// The examples of the language guide: every fenced block opened with
// ```morv, with the line of its fence and the translator's messages shown
// in the ```text block right after it, if any.
function guideExamples(markdown, guideName) {
    const examples = [];
    const lines = markdown.split('\n');
    const block = (from) => {
        let j = from;
        while (j < lines.length && lines[j] !== '```') {
            j++;
        }
        if (j === lines.length) {
            throw new Error(`${guideName}:${from}: the guide ends inside a fenced block`);
        }
        return lines.slice(from, j);
    };
    for (let i = 0; i < lines.length; i++) {
        if (!/^```morv(?: |$)/.test(lines[i])) {
            continue;
        }
        const body = block(i + 1);
        let j = i + 1 + body.length + 1;
        while (j < lines.length && lines[j].trim() === '') {
            j++;
        }
        const messages = lines[j] === '```text' ? block(j + 1) : [];
        examples.push({ name: `${guideName}:${i + 1}`, firstLine: i + 2, text: body.join('\n') + '\n', messages });
        i += body.length + 1;
    }
    return examples;
}

// The words the translator reports as keywords in another case, by line,
// from an example's messages, against the words classify marks so: the two
// must agree, or the reference itself is wrong.
function caseErrorsDisagree(example) {
    const said = [];
    for (const message of example.messages) {
        const m = /^[^:]+:(\d+): illegal identifier: `([^']*)' differs from keyword/.exec(message);
        if (m) {
            said.push(`${m[1]}:${m[2]}`);
        }
    }
    const cls = classify(example.text);
    const marked = [];
    example.text.split('\n').reduce((offset, line, l) => {
        for (const m of line.matchAll(/[A-Za-z_][A-Za-z0-9_]*/g)) {
            if (cls[offset + m.index] === 'keyword-case') {
                marked.push(`${l + 1}:${m[0]}`);
            }
        }
        return offset + line.length + 1;
    }, 0);
    const a = said.sort().join(' ');
    const b = marked.sort().join(' ');
    return a === b ? null : `the translator reports [${a}] as keywords in another case, the reference [${b}]`;
}

module.exports = { KEYWORDS, classify, guideExamples, caseErrorsDisagree };
