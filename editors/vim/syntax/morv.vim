" Vim syntax file
" Language:   Morv interface definitions (*.zeq)
" Maintainer: the morv2cppe developers
"
" Keywords and case: the translator reads a word that equals a keyword in any
" case as that keyword and reports every spelling other than the keyword's
" own as an error. This file does the same: the exact spelling (all lower
" case, and the capitals of Object and LocalObject) is highlighted as a
" keyword, and any other spelling of a keyword ("Module", "INT", "object") as
" morvKeywordCase, an error. A backslash in front makes a word a plain name
" (\module), never a keyword and never an error.

if exists('b:current_syntax')
    finish
endif

let s:cpo_save = &cpo
set cpo&vim

" Names are ASCII letters, digits and the underscore; a backslash or any
" other byte ends a word, so \module is not taken for the keyword module.
syntax iskeyword 48-57,65-90,95,97-122

" Keywords written in a wrong case. Vim looks a word up among the
" case-matching keywords below first, so only the other spellings land here.
syntax case ignore
syntax keyword morvKeywordCase module class interface exception struct sequence dictionary enum
syntax keyword morvKeywordCase extends implements throws out
syntax keyword morvKeywordCase void byte bool short int long float double string Object LocalObject
syntax keyword morvKeywordCase local const idempotent nonmutating
syntax keyword morvKeywordCase true false

syntax case match
syntax keyword morvStructure module class interface exception struct sequence dictionary enum
syntax keyword morvKeyword extends implements throws out
syntax keyword morvType void byte bool short int long float double string Object LocalObject
syntax keyword morvStorageClass local const idempotent nonmutating
syntax keyword morvBoolean true false

" An escaped name starts at its backslash, before the keyword that follows
" it could match, and so hides that keyword.
syntax match morvEscapedName "\\\h\w*"

" Integers: decimal, octal after a leading 0, hexadecimal after 0x (only a
" lower-case x). A sign belongs to the number. A digit right after a name
" character is part of that name.
syntax match morvNumber "\%([-+]\|\w\@1<!\)\%(0x\x\+\|\d\+\)"
" Floating-point forms: 1. 1.5 .5 1e10 with an optional exponent and a final
" f or F. Defined after the integers so that at one position the floating
" form wins when both match (1e10 is not the integer 1).
syntax match morvFloat "\%([-+]\=\.\d\+\%([eE][-+]\=\d\+\)\=\|\%([-+]\|\w\@1<!\)\%(\d\+\.\d*\%([eE][-+]\=\d\+\)\=\|\d\+[eE][-+]\=\d\+\)\)[fF]\="

" Strings. The escape \" is matched inside the string before the end can
" be, so it does not end the string. An escape the translator does not know
" (\q) keeps its backslash as an ordinary character and is not marked. A
" string goes on over a line end, as the translator reads it (it reports
" the newline).
syntax match morvEscape contained +\\\%(["'\\?abfnrtv]\|[0-3]\o\{0,2}\|x\x*\)+
syntax region morvString start=+"+ end=+"+ contains=morvEscape

" Comments. /** starts a documentation comment, except in /**/, which is an
" empty plain comment.
syntax match morvLineComment "//.*$" contains=@Spell
syntax region morvComment start="/\*" end="\*/" contains=@Spell
syntax region morvDocComment start="/\*\*/\@!" end="\*/" contains=@Spell

" Metadata [ ... ] and global metadata [[ ... ]]: the brackets are tokens of
" their own, as the translator reads them; the strings between them are
" ordinary strings. Two adjacent brackets are always one delimiter of global
" metadata ([[[ is [[ and [), so that match comes later and wins where both
" start.
syntax match morvMetadataDelim "[][]"
syntax match morvGlobalMetadataDelim "\[\[\|\]\]"

" Preprocessor lines. Any line whose first non-blank is # is one, including
" the line markers of preprocessed text (# 12 "file.zeq" and #line 12); the
" more specific directives below win where they match.
syntax region morvPreProc start="^\s*#" skip="\\$" end="$" keepend
    \ contains=morvString,morvNumber,morvComment,morvDocComment,morvLineComment
syntax match morvIncluded contained +"[^"]*"\|<[^>]*>+
syntax region morvInclude start="^\s*#\s*include\>" end="$" keepend
    \ contains=morvIncluded,morvComment,morvDocComment,morvLineComment
syntax region morvDefine start="^\s*#\s*\%(define\|undef\)\>" skip="\\$" end="$" keepend
    \ contains=morvString,morvNumber,morvFloat,morvComment,morvDocComment,morvLineComment
syntax region morvPreCondit start="^\s*#\s*\%(if\|ifdef\|ifndef\|elif\|else\|endif\)\>" skip="\\$" end="$" keepend
    \ contains=morvNumber,morvComment,morvDocComment,morvLineComment

" Comments may span many lines; schemas are small enough to read from the
" start every time.
syntax sync fromstart

highlight default link morvKeywordCase Error
highlight default link morvStructure Structure
highlight default link morvKeyword Keyword
highlight default link morvType Type
highlight default link morvStorageClass StorageClass
highlight default link morvBoolean Boolean
highlight default link morvNumber Number
highlight default link morvFloat Float
highlight default link morvString String
highlight default link morvEscape SpecialChar
highlight default link morvLineComment Comment
highlight default link morvComment Comment
highlight default link morvDocComment SpecialComment
highlight default link morvMetadataDelim Delimiter
highlight default link morvGlobalMetadataDelim PreProc
highlight default link morvPreProc PreProc
highlight default link morvInclude Include
highlight default link morvIncluded String
highlight default link morvDefine Define
highlight default link morvPreCondit PreCondit

let b:current_syntax = 'morv'

let &cpo = s:cpo_save
unlet s:cpo_save
