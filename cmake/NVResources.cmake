# nv_embed_resources(<target> FOLDER <folder> [FILES <type>/<file>...] [DEPENDS <target>...])
#
# Compiles the files of a resource folder into <target>. Each sub-folder names a resource type
# and each file in it becomes one resource of that type, named after the file: upper-cased,
# with every '.' and ' ' turned into '_'. So Resources/NVJSON/Application.dsc becomes the
# resource APPLICATION_DSC of type NVJSON, which the framework reads as "::Application.dsc".
# The table is generated at build time and registers itself when the program starts.
#
# FOLDER is under the project root, or an absolute path: a folder of the build tree whose files
# the build makes. Such files do not exist yet when CMake runs, so FILES lists them (as
# <type folder>/<file>) and DEPENDS names the targets that make them; the table is made again
# whenever one of them changes. A target may embed several folders, each call adding a table.
set(NV_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NVEmbedResources.cmake")

function(nv_embed_resources target)
    cmake_parse_arguments(A "" "FOLDER" "FILES;DEPENDS" ${ARGN})
    if(IS_ABSOLUTE "${A_FOLDER}")
        set(_root "${A_FOLDER}")
    else()
        set(_root "${PROJECT_SOURCE_DIR}/${A_FOLDER}")
    endif()

    # Pairs of a type folder and the files in it: listed by the caller, or found on disk.
    set(_pairs "")
    if(A_FILES)
        foreach(_listed IN LISTS A_FILES)
            if(NOT _listed MATCHES "^[^/]+/[^/]+$")
                message(FATAL_ERROR "nv_embed_resources: ${_listed} is not <type folder>/<file>")
            endif()
            list(APPEND _pairs "${_listed}")
        endforeach()
    else()
        if(NOT IS_DIRECTORY "${_root}")
            message(FATAL_ERROR "nv_embed_resources: no folder ${_root}")
        endif()
        file(GLOB _entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${_root}/*")
        foreach(_entry IN LISTS _entries)
            if(NOT IS_DIRECTORY "${_entry}")
                message(FATAL_ERROR "nv_embed_resources: ${_entry} is not inside a type folder")
            endif()
            get_filename_component(_typeFolder "${_entry}" NAME)
            file(GLOB _files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${_entry}/*")
            foreach(_file IN LISTS _files)
                get_filename_component(_name "${_file}" NAME)
                list(APPEND _pairs "${_typeFolder}/${_name}")
            endforeach()
        endforeach()
    endif()

    set(_manifest "")
    set(_inputs "")
    set(_seen "")
    foreach(_pair IN LISTS _pairs)
        string(REGEX REPLACE "/.*$" "" _type "${_pair}")
        string(TOUPPER "${_type}" _type)
        string(REGEX REPLACE "^.*/" "" _name "${_pair}")
        string(TOUPPER "${_name}" _name)
        string(REPLACE "." "_" _name "${_name}")
        string(REPLACE " " "_" _name "${_name}")
        if("${_type}/${_name}" IN_LIST _seen)
            message(FATAL_ERROR "nv_embed_resources: two files give the resource ${_type} ${_name}")
        endif()
        list(APPEND _seen "${_type}/${_name}")
        set(_file "${_root}/${_pair}")
        string(APPEND _manifest "${_type}\t${_name}\t${_file}\n")
        list(APPEND _inputs "${_file}")
    endforeach()

    # The manifest changes only when the set of files does, so the table is regenerated when a
    # file is added, removed or edited, and not otherwise.
    # One table per call: the first keeps the plain folder name.
    get_property(_count TARGET ${target} PROPERTY NV_RESOURCE_TABLES)
    if(NOT _count)
        set(_count 0)
    endif()
    math(EXPR _count "${_count} + 1")
    set_property(TARGET ${target} PROPERTY NV_RESOURCE_TABLES ${_count})
    set(_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
    if(_count GREATER 1)
        string(APPEND _dir "${_count}")
    endif()
    file(WRITE "${_dir}/manifest.txt.new" "${_manifest}")
    configure_file("${_dir}/manifest.txt.new" "${_dir}/manifest.txt" COPYONLY)
    set(_out "${_dir}/ResourceTable.cpp")
    add_custom_command(
        OUTPUT "${_out}"
        COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${_dir}/manifest.txt" "-DOUTPUT=${_out}" -P "${NV_RESOURCE_SCRIPT}"
        DEPENDS "${_dir}/manifest.txt" ${_inputs} "${NV_RESOURCE_SCRIPT}" ${A_DEPENDS}
        COMMENT "Embedding the resources of ${A_FOLDER} in ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE "${_out}")
    # Data only, with the same file-local names in every table: each compiles on its own.
    set_source_files_properties("${_out}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_link_libraries(${target} PRIVATE NVPlatform)
endfunction()
