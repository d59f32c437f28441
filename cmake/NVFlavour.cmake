# Compiler settings per build flavour. Assertions stay on in every flavour.
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
# Debug information: "full" for a debugger, "lines" for line tables only, which still give file
# and line in backtraces and sanitizer reports and make the test programs compile about a third
# faster (the test command builds every flavour from scratch on a fresh machine).
set(NV_DEBUG_INFO "full" CACHE STRING "full | lines")
if(NV_DEBUG_INFO STREQUAL "full")
    set(_nv_g "-g")
elseif(NV_DEBUG_INFO STREQUAL "lines")
    set(_nv_g "-g1")
else()
    message(FATAL_ERROR "unknown NV_DEBUG_INFO '${NV_DEBUG_INFO}'")
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 ${_nv_g}")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 ${_nv_g}")

# Our code builds without warnings with both compilers. A warning fails the release build (g++)
# and the asan build with clang, which CI runs; the ThreadSanitizer flavour (and a developer's
# asan build with g++) only reports warnings, so that one its instrumentation alone provokes
# never hides what the sanitizer would find. Everything
# compiled here is ours: third-party libraries come prebuilt, and their headers are system
# headers, whose warnings the compilers do not report.
if(NV_FLAVOUR STREQUAL "release" OR (NV_FLAVOUR STREQUAL "asan" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    set(_nv_werror ON)
else()
    set(_nv_werror OFF)
endif()
option(NV_WARNINGS_AS_ERRORS "Fail the build on a compiler warning" ${_nv_werror})
add_compile_options(-Wall -Wextra)
if(NV_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

# The tests, their support libraries and helper programs (everything tests/CMakeLists.txt
# builds, which adds NV_TEST_COMPILE_OPTIONS) are most of the compiling, so they are optimised
# least: -Og in the release flavour, where g++ compiles them in less than half the time of -O2
# (the libraries and programs under test keep -O2, as shipped), and not at all in the sanitizer
# flavours, whose libraries and programs build at -O1 with full instrumentation. The tests are
# instrumented as fully, so the code under test is checked the same.
# Built with clang, the asan flavour also builds the fuzz targets (tests/fuzz/CMakeLists.txt), so
# that one build of the framework serves the tests and the fuzzing.
set(NV_TEST_COMPILE_OPTIONS -Og)
if(NV_FLAVOUR STREQUAL "asan")
    set(_nv_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 ${_nv_g}")
    set(NV_TEST_COMPILE_OPTIONS -O0)
elseif(NV_FLAVOUR STREQUAL "tsan")
    set(_nv_san -fsanitize=thread -fno-omit-frame-pointer)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 ${_nv_g}")
    set(NV_TEST_COMPILE_OPTIONS -O0)
elseif(NOT NV_FLAVOUR STREQUAL "release")
    message(FATAL_ERROR "unknown NV_FLAVOUR '${NV_FLAVOUR}'")
endif()

if(_nv_san)
    add_compile_options(${_nv_san})
    add_link_options(${_nv_san})
    # The checking builds stop at a thread fault (a user-interface-only call on another thread,
    # Platform/UserInterfaceThread.h) where the release build only reports it.
    add_compile_definitions(NV_THREAD_CHECKS_ABORT)
endif()

# Every program of the asan flavour, ours and the tests' alike, starts with the address
# sanitizer's options of cmake/AddressSanitizerOptions.cpp (why, there). The runtime takes them
# from a function of the program itself, so its object is linked into each executable the
# configuration made, once all of them are made.
if(NV_FLAVOUR STREQUAL "asan")
    add_library(NVAddressSanitizerOptions OBJECT ${CMAKE_CURRENT_LIST_DIR}/AddressSanitizerOptions.cpp)
    function(nv_link_sanitizer_options dir)
        get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(_target IN LISTS _targets)
            get_target_property(_type ${_target} TYPE)
            if(_type STREQUAL "EXECUTABLE")
                target_link_libraries(${_target} PRIVATE NVAddressSanitizerOptions)
            endif()
        endforeach()
        get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        foreach(_subdir IN LISTS _subdirs)
            nv_link_sanitizer_options(${_subdir})
        endforeach()
    endfunction()
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL nv_link_sanitizer_options ${CMAKE_SOURCE_DIR})
endif()
