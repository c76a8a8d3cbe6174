" Morv interface definitions. Set, not setfiletype: a *.zeq file is Morv
" even when another rule has guessed a type for it first.
autocmd BufRead,BufNewFile *.zeq set filetype=morv
