# Reads the state report of the grammar's automaton and writes, for every
# state, what it says about the stack entries under it: the parser counts
# only the entries of open nesting against its depth limit, and the entries
# of completed elements of right-recursive lists (a definition and its
# semicolon, an enumerator and its comma) are recognised by the state that
# is pushed when such an element is complete.
#
#   cmake -DREPORT=<Grammar.output> -DOUTPUT=<ListStates.h> -P ListStates.cmake
#
# A state whose kernel is the single item "L: X1 ... Xk . L" sits on top of
# the k entries of a completed element: its element length is k. A state
# whose kernel is "L: X . L" together with "L: X ." (an element of one
# symbol that may also end the list) is a run state: one entry of it
# directly on top of another completes the lower one. Every other state
# opens or continues something and counts as nesting.

if(NOT REPORT OR NOT OUTPUT)
    message(FATAL_ERROR "ListStates.cmake needs REPORT and OUTPUT")
endif()

# Semicolons (the token ';') are replaced first, since they would split
# CMake's lists.
file(READ ${REPORT} report)
string(REPLACE ";" "<semicolon>" report "${report}")
string(REPLACE "\n" ";" lines "${report}")

set(state -1)
set(stateCount 0)
set(inKernel FALSE)
set(kernelSeen FALSE)
set(lengths)
set(runs)

# Classifies the kernel gathered for the current state and appends its
# element length and run flag.
macro(finish_state)
    if(state GREATER_EQUAL 0)
        set(length 0)
        set(run false)
        list(LENGTH items itemCount)
        if(itemCount EQUAL 1)
            list(GET items 0 item)
            string(REGEX MATCH "^([^ ]+): (.+) • ([^ ]+)$" matched "${item}")
            if(matched AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_3)
                string(REPLACE " " ";" before "${CMAKE_MATCH_2}")
                list(LENGTH before length)
            endif()
        elseif(itemCount EQUAL 2)
            list(GET items 0 first)
            list(GET items 1 second)
            string(REGEX MATCH "^([^ ]+): ([^ ]+) • ([^ ]+)$" matched "${first}")
            if(matched AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_3)
                set(lhs ${CMAKE_MATCH_1})
                set(symbol ${CMAKE_MATCH_2})
                if(second STREQUAL "${lhs}: ${symbol} •")
                    set(run true)
                endif()
            endif()
        endif()
        list(APPEND lengths ${length})
        list(APPEND runs ${run})
        math(EXPR stateCount "${stateCount} + 1")
    endif()
endmacro()

foreach(line IN LISTS lines)
    if(line MATCHES "^State ([0-9]+)$")
        set(next ${CMAKE_MATCH_1})
        finish_state()
        set(state ${next})
        if(NOT state EQUAL stateCount)
            message(FATAL_ERROR "${REPORT}: state ${state} out of order")
        endif()
        set(items)
        set(inKernel TRUE)
        set(kernelSeen FALSE)
        set(lhs "")
    elseif(inKernel)
        # The kernel is the first block of lines after the state's title;
        # older reports write the position as a dot.
        string(REPLACE " . " " • " line "${line}")
        string(REGEX REPLACE " \\.$" " •" line "${line}")
        if(line MATCHES "^ +[0-9]+ ([^ :]+): (.*)$")
            set(lhs ${CMAKE_MATCH_1})
            list(APPEND items "${lhs}: ${CMAKE_MATCH_2}")
            set(kernelSeen TRUE)
        elseif(line MATCHES "^ +[0-9]+ +\\| (.*)$")
            list(APPEND items "${lhs}: ${CMAKE_MATCH_1}")
            set(kernelSeen TRUE)
        elseif(kernelSeen)
            set(inKernel FALSE)
        endif()
    endif()
endforeach()
finish_state()

if(stateCount EQUAL 0)
    message(FATAL_ERROR "${REPORT}: no states found")
endif()

string(REPLACE ";" ", " lengthText "${lengths}")
string(REPLACE ";" ", " runText "${runs}")
set(text "// Written by ListStates.cmake from the automaton's state report.\n")
string(APPEND text "constexpr int listStateCount = ${stateCount};\n")
string(APPEND text "constexpr unsigned char listElementLength[] = {${lengthText}};\n")
string(APPEND text "constexpr bool listRunState[] = {${runText}};\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
