# Unity builds: a library's or test program's sources are compiled in batches, each batch one
# translation unit, so that the headers every file includes (GoogleTest, JSON, the framework's)
# are parsed and their inline code generated once per batch instead of once per file. The test
# command turns it on; a plain configure compiles file by file, and both must build. Sources
# compiled together share their file-local names: each file's helpers, constants, aliases and
# macros must not clash with another file's of the same library or program.
option(NV_UNITY_BUILD "Compile the libraries and test programs in batches of sources (unity build)" OFF)
# Eight files a batch: on the test programs it halves the compiling of four and costs no more
# than sixteen, whose largest batches take twice as long and end a two-core build late.
set(NV_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per translation unit of a unity build (0: all of a program)")
function(nv_unity_build)
    if(NV_UNITY_BUILD)
        set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NV_UNITY_BATCH_SIZE})
        # g++ warns of a class whose base is file-local when it is defined in an included file,
        # as a header's would be; a batch includes every file, and a class in an anonymous
        # namespace (a test fixture) is meant to be local to its batch.
        foreach(_target IN LISTS ARGN)
            target_compile_options(${_target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        endforeach()
    endif()
endfunction()

# nv_add_library(<name> DIRS <folders under the project root>... [FILES <files under the project root>...]
#                [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# Every .cpp directly in the folders is compiled, and each of the FILES. Headers are included from the framework
# root ("ObjectBase/LRefCountedObject.h") or the project root ("FirmwareUpdater/..."). DEPS are
# libraries whose headers ours include; PRIVATE_DEPS are those only our sources use (third-party
# libraries below the platform seam), so users of the library neither see their headers nor
# depend on them beyond the link.
function(nv_add_library name)
    cmake_parse_arguments(A "" "" "DIRS;FILES;DEPS;PRIVATE_DEPS" ${ARGN})
    set(_src)
    foreach(_dir IN LISTS A_DIRS)
        file(GLOB _more CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${_dir}/*.cpp")
        list(APPEND _src ${_more})
    endforeach()
    foreach(_file IN LISTS A_FILES)
        list(APPEND _src "${PROJECT_SOURCE_DIR}/${_file}")
    endforeach()
    if(_src)
        add_library(${name} STATIC ${_src})
        nv_unity_build(${name})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/NVFramework ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/NVFramework ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
endfunction()

# nv_add_tests(<name> DIR <folder under tests/> LIBS <targets>... [LABELS <labels>...]
#              [SERIAL <gtest filter>])
# One test program per test folder; every .cpp in it is a test file. Every test program links
# the core test support; LIBS names the libraries under test and the support of their layer.
# Tests labelled "threaded" also run in the ThreadSanitizer flavour, which builds only them: the
# target ThreadedTests (made by the caller before the first nv_add_tests) builds every program
# that has them, with what those programs run. Tests matching SERIAL run
# with no other test beside them: a test that stops a JACK server can stop it while the server
# holds the lock of the machine-wide JACK registry, and every other JACK client waits on it.
include(GoogleTest)
function(nv_add_tests name)
    cmake_parse_arguments(A "" "DIR;SERIAL" "LIBS;LABELS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${A_DIR}/*.cpp")
    if(NOT _src)
        return()
    endif()
    add_executable(${name} ${_src})
    nv_unity_build(${name})
    target_link_libraries(${name} PRIVATE ${A_LIBS} NVTestSupportCore GTest::gmock GTest::gtest_main Threads::Threads)
    if("threaded" IN_LIST A_LABELS)
        add_dependencies(ThreadedTests ${name})
    endif()
    if(A_SERIAL)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${A_SERIAL}"
                             PROPERTIES LABELS "${A_LABELS}")
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "${A_SERIAL}"
                             PROPERTIES LABELS "${A_LABELS}" RUN_SERIAL TRUE)
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${A_LABELS}")
    endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/NVResources.cmake)
