# morv2cppe_generate(<target> FILES <file.zeq>...
#                    [OUTPUT_DIR <dir>] [INCLUDE_DIRS <dir>...] [EXPORT_MACRO <symbol>]
#                    [OUT_VAR <var>] [IMPL] [OPTIONS <option>...])
#
# Translates each Morv file into a header and a source file at build time,
# adds the sources to <target> and the output folder to its include path.
#
#   FILES         the inputs; relative names are taken from the current source folder.
#   INCLUDE_DIRS  folders searched by the inputs' includes (relative: from the
#                 current source folder). An input inside one of them is
#                 written to the same sub-folder of the output folder, so that
#                 shop/Common.zeq gives <OUTPUT_DIR>/shop/Common.h and the
#                 #include <shop/Common.h> of its includers finds it.
#   OUTPUT_DIR    where the code goes (relative: from the current binary
#                 folder); default <current binary folder>/<target>_morv2cppe.
#   EXPORT_MACRO  passes --dll-export <symbol> and defines <symbol>_EXPORTS
#                 on <target> alone (PRIVATE), so the target exports the
#                 generated classes and its users import them.
#   OUT_VAR       <var> receives the full names of every file generated,
#                 per input its header, then its source.
#   IMPL          adds the target <target>_morv2cppe_impl, never part of the
#                 build, which writes the sample implementations (nameI.h,
#                 nameI.cpp) of every input that has none yet into
#                 <current binary folder>/<target>_morv2cppe_impl, in the
#                 inputs' sub-folders; samples that exist are left as they are.
#   OPTIONS       more translator options, passed as they stand.
#
# Each input is translated on its own and rebuilt exactly when it or a file
# it includes changes: the translator writes the rules of what it read
# (--depend-file) and the build tool reads them.

# Run as a script (cmake -P) by the IMPL target: writes the samples of every
# input listed in MORV2CPPE_IMPL_LIST whose sample folder holds neither of
# its two sample files. The translator writes them, with the code it also
# writes, into an empty scratch folder; only the two samples are moved into
# place, each by one rename, so a failed or interrupted run leaves no half
# written sample and the sample folder holds nothing else. The
# translator runs in the scratch folder with no output folder named, so the
# header guard is made of the include folder and the file name alone.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED MORV2CPPE_IMPL_LIST)
    set(morv_impl_folders)
    include("${MORV2CPPE_IMPL_LIST}")
    set(written 0)
    set(kept 0)
    set(index 0)
    foreach(folder IN LISTS morv_impl_folders)
        list(GET morv_impl_headers ${index} header)
        list(GET morv_impl_sources ${index} source)
        set(args ${morv_impl_args_${index}})
        math(EXPR index "${index} + 1")
        if(EXISTS "${folder}/${header}" OR EXISTS "${folder}/${source}")
            if(NOT EXISTS "${folder}/${header}" OR NOT EXISTS "${folder}/${source}")
                message(STATUS "Only one of ${folder}/${header} and ${source} is there; it is kept, and the other "
                               "is written only when both are deleted")
            endif()
            math(EXPR kept "${kept} + 1")
            continue()
        endif()

        set(scratch "${MORV2CPPE_SCRATCH}/${index}")
        file(REMOVE_RECURSE "${scratch}")
        file(MAKE_DIRECTORY "${scratch}")
        execute_process(COMMAND "${MORV2CPPE_TOOL}" ${args} --impl WORKING_DIRECTORY "${scratch}"
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT EXISTS "${scratch}/${header}" OR NOT EXISTS "${scratch}/${source}")
            file(REMOVE_RECURSE "${scratch}")
            list(GET args -1 input)
            message(FATAL_ERROR "morv2cppe_generate: no samples for ${input}: the translator failed (${status})")
        endif()
        file(MAKE_DIRECTORY "${folder}")
        if(CMAKE_VERSION VERSION_LESS 3.21)
            # No result to act on: a failed rename stops the script.
            file(RENAME "${scratch}/${header}" "${folder}/${header}")
            file(RENAME "${scratch}/${source}" "${folder}/${source}")
            set(moved 0)
        else()
            # NO_REPLACE: a sample that appeared meanwhile is still kept.
            file(RENAME "${scratch}/${header}" "${folder}/${header}" RESULT moved NO_REPLACE)
            if(moved EQUAL 0)
                file(RENAME "${scratch}/${source}" "${folder}/${source}" RESULT moved NO_REPLACE)
                if(NOT moved EQUAL 0)
                    file(REMOVE "${folder}/${header}")
                endif()
            endif()
        endif()
        file(REMOVE_RECURSE "${scratch}")
        if(NOT moved EQUAL 0)
            message(FATAL_ERROR "morv2cppe_generate: cannot move the samples into ${folder}: ${moved}")
        endif()
        message(STATUS "Wrote ${folder}/${header} and ${source}")
        math(EXPR written "${written} + 1")
    endforeach()
    file(REMOVE_RECURSE "${MORV2CPPE_SCRATCH}")
    message(STATUS "Samples written for ${written} inputs; ${kept} already had theirs, left as they are")
    return()
endif()

include_guard(GLOBAL)

# The rules name the files relative to the current binary folder; custom
# commands created below read them that way under Ninja too.
cmake_policy(PUSH)
if(POLICY CMP0116)
    cmake_policy(SET CMP0116 NEW)
endif()

function(morv2cppe_generate target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "IMPL" "OUTPUT_DIR;EXPORT_MACRO;OUT_VAR" "FILES;INCLUDE_DIRS;OPTIONS")
    if(CMAKE_VERSION VERSION_LESS 3.20)
        message(FATAL_ERROR "morv2cppe_generate needs CMake 3.20 or newer (dependency files of custom commands)")
    endif()
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "morv2cppe_generate: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "morv2cppe_generate: `${target}' is not a target")
    endif()
    if(NOT arg_FILES)
        message(FATAL_ERROR "morv2cppe_generate: no FILES for `${target}'")
    endif()
    foreach(keyword IN ITEMS OUTPUT_DIR EXPORT_MACRO OUT_VAR)
        if(keyword IN_LIST arg_KEYWORDS_MISSING_VALUES)
            message(FATAL_ERROR "morv2cppe_generate: ${keyword} needs a value")
        endif()
    endforeach()
    # The symbol becomes a macro name and, with _EXPORTS, a definition on
    # the compiler's command line.
    if(DEFINED arg_EXPORT_MACRO AND NOT arg_EXPORT_MACRO MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "morv2cppe_generate: EXPORT_MACRO `${arg_EXPORT_MACRO}' is not a macro name")
    endif()

    set(tool Morv2cppe::morv2cppe)
    get_target_property(aliased ${tool} ALIASED_TARGET)
    if(aliased)
        set(tool ${aliased})
    endif()

    # The extensions decide the names of the outputs; the options that this
    # function sets itself may not come twice.
    set(header_ext h)
    set(source_ext cpp)
    set(value_of "")
    foreach(option IN LISTS arg_OPTIONS)
        if(value_of)
            set(${value_of} "${option}")
            set(value_of "")
        elseif(option MATCHES "^--(header|source)-ext=(.*)$")
            set(${CMAKE_MATCH_1}_ext "${CMAKE_MATCH_2}")
        elseif(option MATCHES "^--(header|source)-ext$")
            set(value_of ${CMAKE_MATCH_1}_ext)
        elseif(option MATCHES "^--(output-dir|include-dir|depend|depend-file|impl|help|version)(=.*)?$"
               OR option MATCHES "^-[hvE]$")
            message(FATAL_ERROR "morv2cppe_generate: `${option}' is not for OPTIONS; the function sets it")
        elseif(option MATCHES "^--dll-export(=.*)?$" AND DEFINED arg_EXPORT_MACRO)
            message(FATAL_ERROR "morv2cppe_generate: `${option}' in OPTIONS and EXPORT_MACRO both give the "
                                "export symbol; give it once, as EXPORT_MACRO")
        endif()
    endforeach()
    set(export_args)
    if(DEFINED arg_EXPORT_MACRO)
        set(export_args --dll-export ${arg_EXPORT_MACRO})
    endif()

    if(arg_OUTPUT_DIR)
        get_filename_component(out "${arg_OUTPUT_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    else()
        set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_morv2cppe")
    endif()
    set(include_dirs)
    set(include_args)
    foreach(dir IN LISTS arg_INCLUDE_DIRS)
        get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND include_dirs "${dir}")
        list(APPEND include_args "-I${dir}")
    endforeach()
    set(deps_dir "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_morv2cppe.dir")
    set(impl_out "${CMAKE_CURRENT_BINARY_DIR}/${target}_morv2cppe_impl")

    set(outputs)
    set(impl_list "")
    set(impl_count 0)
    foreach(file IN LISTS arg_FILES)
        get_filename_component(input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        get_filename_component(input_dir "${input}" DIRECTORY)
        get_filename_component(base "${input}" NAME_WLE)

        # The sub-folder is the input's place under the innermost include
        # folder that holds it: the translator names an included file by
        # the shortest such path, and includers must find the header there.
        set(sub "")
        set(found FALSE)
        foreach(dir IN LISTS include_dirs)
            file(RELATIVE_PATH rel "${dir}" "${input_dir}")
            if(NOT rel MATCHES "^\\.\\.(/|$)" AND NOT IS_ABSOLUTE "${rel}")
                string(LENGTH "${rel}" rel_length)
                string(LENGTH "${sub}" sub_length)
                if(NOT found OR rel_length LESS sub_length)
                    set(sub "${rel}")
                    set(found TRUE)
                endif()
            endif()
        endforeach()
        set(file_include_args ${include_args})
        set(sub_args)
        if(NOT sub STREQUAL "")
            set(sub_args --include-dir "${sub}")
            set(sub "/${sub}")
        endif()
        if(NOT found)
            # A quoted include of a file beside the input is then named by
            # its name alone, not by its full path.
            list(APPEND file_include_args "-I${input_dir}")
            set(searched ${include_dirs} "${input_dir}")
        else()
            set(searched ${include_dirs})
        endif()
        # The translator names the input in its output by the path of the
        # folder it runs in under the search folders; with the build folder
        # inside one of them (a build in the project folder) that path would
        # hold the build folder's name. Searched last, the folder itself
        # gives the shortest name and leaves the includes as they were.
        foreach(dir IN LISTS searched)
            file(RELATIVE_PATH rel "${dir}" "${CMAKE_CURRENT_BINARY_DIR}")
            if(NOT rel STREQUAL "" AND NOT rel MATCHES "^\\.\\.(/|$)" AND NOT IS_ABSOLUTE "${rel}")
                list(APPEND file_include_args "-I${CMAKE_CURRENT_BINARY_DIR}")
                break()
            endif()
        endforeach()

        set(header "${out}${sub}/${base}.${header_ext}")
        set(source "${out}${sub}/${base}.${source_ext}")
        if("${source}" IN_LIST outputs)
            message(FATAL_ERROR "morv2cppe_generate: two inputs of `${target}' would both write `${source}'")
        endif()
        list(APPEND outputs "${header}" "${source}")

        # Written relative to the folder the command runs in, which keeps the
        # build folder's path out of the header guards.
        set(output_args)
        file(RELATIVE_PATH rel_out "${CMAKE_CURRENT_BINARY_DIR}" "${out}${sub}")
        if(rel_out MATCHES "^\\.\\.(/|$)" OR IS_ABSOLUTE "${rel_out}")
            set(output_args --output-dir "${out}${sub}")
        elseif(NOT rel_out STREQUAL "")
            set(output_args --output-dir "${rel_out}")
        endif()

        set(depfile "${deps_dir}${sub}/${base}.d")
        file(MAKE_DIRECTORY "${out}${sub}" "${deps_dir}${sub}")
        add_custom_command(
            OUTPUT "${header}" "${source}"
            COMMAND ${tool} ${file_include_args} ${sub_args} ${output_args} --depend-file "${depfile}"
                    ${export_args} ${arg_OPTIONS} "${input}"
            DEPENDS "${input}" ${tool}
            DEPFILE "${depfile}"
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            COMMENT "Translating ${file}"
            VERBATIM)

        if(arg_IMPL)
            # The same arguments as the translation above, without its
            # output folder and dependency file: the samples include the
            # headers the build generates, under the same names.
            set(impl_args ${file_include_args} ${sub_args} ${export_args} ${arg_OPTIONS} "${input}")
            string(APPEND impl_list "list(APPEND morv_impl_folders [==[${impl_out}${sub}]==])\n"
                   "list(APPEND morv_impl_headers [==[${base}I.${header_ext}]==])\n"
                   "list(APPEND morv_impl_sources [==[${base}I.${source_ext}]==])\n"
                   "set(morv_impl_args_${impl_count}")
            foreach(arg IN LISTS impl_args)
                string(APPEND impl_list " [==[${arg}]==]")
            endforeach()
            string(APPEND impl_list ")\n")
            math(EXPR impl_count "${impl_count} + 1")
        endif()
    endforeach()

    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${out}>")

    if(DEFINED arg_EXPORT_MACRO)
        target_compile_definitions(${target} PRIVATE ${arg_EXPORT_MACRO}_EXPORTS)
    endif()
    if(DEFINED arg_OUT_VAR)
        set(${arg_OUT_VAR} ${outputs} PARENT_SCOPE)
    endif()

    if(arg_IMPL)
        set(impl_file "${deps_dir}/impl.cmake")
        file(WRITE "${impl_file}" "${impl_list}")
        add_custom_target(${target}_morv2cppe_impl
            COMMAND "${CMAKE_COMMAND}" "-DMORV2CPPE_TOOL=$<TARGET_FILE:${tool}>" "-DMORV2CPPE_IMPL_LIST=${impl_file}"
                    "-DMORV2CPPE_SCRATCH=${deps_dir}/impl-scratch" -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
            COMMENT "Writing the missing sample implementations of ${target} into ${impl_out}"
            VERBATIM)
        get_target_property(tool_imported ${tool} IMPORTED)
        if(NOT tool_imported)
            add_dependencies(${target}_morv2cppe_impl ${tool})
        endif()
    endif()
endfunction()

cmake_policy(POP)
