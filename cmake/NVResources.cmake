# nv_embed_resources(<target> FOLDER <folder under the project root>)
#
# Compiles the files of a resource folder into <target>. Each sub-folder names a resource type
# and each file in it becomes one resource of that type, named after the file: upper-cased,
# with every '.' and ' ' turned into '_'. So Resources/NVJSON/Application.dsc becomes the
# resource APPLICATION_DSC of type NVJSON, which the framework reads as "::Application.dsc".
# The table is generated at build time and registers itself when the program starts.
set(NV_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NVEmbedResources.cmake")

function(nv_embed_resources target)
    cmake_parse_arguments(A "" "FOLDER" "" ${ARGN})
    set(_root "${PROJECT_SOURCE_DIR}/${A_FOLDER}")
    if(NOT IS_DIRECTORY "${_root}")
        message(FATAL_ERROR "nv_embed_resources: no folder ${_root}")
    endif()

    file(GLOB _entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${_root}/*")
    set(_manifest "")
    set(_inputs "")
    set(_seen "")
    foreach(_entry IN LISTS _entries)
        if(NOT IS_DIRECTORY "${_entry}")
            message(FATAL_ERROR "nv_embed_resources: ${_entry} is not inside a type folder")
        endif()
        get_filename_component(_type "${_entry}" NAME)
        string(TOUPPER "${_type}" _type)
        file(GLOB _files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${_entry}/*")
        foreach(_file IN LISTS _files)
            get_filename_component(_name "${_file}" NAME)
            string(TOUPPER "${_name}" _name)
            string(REPLACE "." "_" _name "${_name}")
            string(REPLACE " " "_" _name "${_name}")
            if("${_type}/${_name}" IN_LIST _seen)
                message(FATAL_ERROR "nv_embed_resources: two files give the resource ${_type} ${_name}")
            endif()
            list(APPEND _seen "${_type}/${_name}")
            string(APPEND _manifest "${_type}\t${_name}\t${_file}\n")
            list(APPEND _inputs "${_file}")
        endforeach()
    endforeach()

    # The manifest changes only when the set of files does, so the table is regenerated when a
    # file is added, removed or edited, and not otherwise.
    set(_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources")
    file(WRITE "${_dir}/manifest.txt.new" "${_manifest}")
    configure_file("${_dir}/manifest.txt.new" "${_dir}/manifest.txt" COPYONLY)
    set(_out "${_dir}/ResourceTable.cpp")
    add_custom_command(
        OUTPUT "${_out}"
        COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${_dir}/manifest.txt" "-DOUTPUT=${_out}" -P "${NV_RESOURCE_SCRIPT}"
        DEPENDS "${_dir}/manifest.txt" ${_inputs} "${NV_RESOURCE_SCRIPT}"
        COMMENT "Embedding the resources of ${A_FOLDER} in ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE "${_out}")
    target_link_libraries(${target} PRIVATE NVPlatform)
endfunction()
