" Writes, for every file named in g:morv_list, its filetype and the syntax
" group of every byte of every line (- for none) to g:morv_out, then the highlight group
" each morv group links to. Run by check.js.
let s:out = []
try
    for s:file in readfile(g:morv_list)
        execute 'edit ' . fnameescape(s:file)
        call add(s:out, "file\t" . &filetype)
        for s:l in range(1, line('$'))
            let s:groups = []
            for s:c in range(1, strlen(getline(s:l)))
                let s:name = synIDattr(synID(s:l, s:c, 1), 'name')
                call add(s:groups, s:name ==# '' ? '-' : s:name)
            endfor
            call add(s:out, "line\t" . join(s:groups, ','))
        endfor
        bwipeout!
    endfor
    for s:group in getcompletion('morv', 'highlight')
        let s:link = matchstr(execute('highlight ' . s:group), 'links to \zs\w\+')
        call add(s:out, "link\t" . s:group . "\t" . s:link)
    endfor
catch
    call writefile(['vim: ' . v:exception . ' at ' . v:throwpoint], g:morv_out)
    cquit
endtry
call writefile(s:out, g:morv_out)
qall!
