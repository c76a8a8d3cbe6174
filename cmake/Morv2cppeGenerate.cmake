# morv2cppe_generate(<target> FILES <file.zeq>...
#                    [OUTPUT_DIR <dir>] [INCLUDE_DIRS <dir>...] [IMPL] [OPTIONS <option>...])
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
#   IMPL          adds the target <target>_morv2cppe_impl, which writes the
#                 sample implementations once into
#                 <current binary folder>/<target>_morv2cppe_impl; it is never
#                 part of the build (the translator refuses to overwrite them).
#   OPTIONS       more translator options, passed as they stand.
#
# Each input is translated on its own and rebuilt exactly when it or a file
# it includes changes: the translator writes the rules of what it read
# (--depend-file) and the build tool reads them.

include_guard(GLOBAL)

# The rules name the files relative to the current binary folder; custom
# commands created below read them that way under Ninja too.
cmake_policy(PUSH)
if(POLICY CMP0116)
    cmake_policy(SET CMP0116 NEW)
endif()

function(morv2cppe_generate target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "IMPL" "OUTPUT_DIR" "FILES;INCLUDE_DIRS;OPTIONS")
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
        endif()
    endforeach()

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
    set(impl_commands)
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
                    ${arg_OPTIONS} "${input}"
            DEPENDS "${input}" ${tool}
            DEPFILE "${depfile}"
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            COMMENT "Translating ${file}"
            VERBATIM)

        if(arg_IMPL)
            file(RELATIVE_PATH rel_impl "${CMAKE_CURRENT_BINARY_DIR}" "${impl_out}${sub}")
            file(MAKE_DIRECTORY "${impl_out}${sub}")
            list(APPEND impl_commands COMMAND ${tool} ${file_include_args} ${sub_args} --output-dir "${rel_impl}"
                 --impl ${arg_OPTIONS} "${input}")
        endif()
    endforeach()

    target_sources(${target} PRIVATE ${outputs})
    target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${out}>")

    if(arg_IMPL)
        add_custom_target(${target}_morv2cppe_impl
            ${impl_commands}
            WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
            COMMENT "Writing the sample implementations of ${target} into ${impl_out} (once: they are not overwritten)"
            VERBATIM)
    endif()
endfunction()

cmake_policy(POP)
