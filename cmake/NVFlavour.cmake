# Compiler settings per build flavour. Assertions stay on in every flavour.
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g")

# Our code builds without warnings with both compilers. A warning fails the release build (g++)
# and the fuzz build (clang), which CI runs; the sanitizer flavours only report warnings, so that
# one their instrumentation alone provokes never hides what the sanitizers would find. Everything
# compiled here is ours: third-party libraries come prebuilt, and their headers are system
# headers, whose warnings the compilers do not report.
if(NV_FLAVOUR STREQUAL "release" OR NV_FLAVOUR STREQUAL "fuzz")
    set(_nv_werror ON)
else()
    set(_nv_werror OFF)
endif()
option(NV_WARNINGS_AS_ERRORS "Fail the build on a compiler warning" ${_nv_werror})
add_compile_options(-Wall -Wextra)
if(NV_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
endif()

if(NV_FLAVOUR STREQUAL "asan")
    set(_nv_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g")
elseif(NV_FLAVOUR STREQUAL "tsan")
    set(_nv_san -fsanitize=thread -fno-omit-frame-pointer)
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g")
elseif(NV_FLAVOUR STREQUAL "fuzz")
    set(_nv_san -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(NOT NV_FLAVOUR STREQUAL "release")
    message(FATAL_ERROR "unknown NV_FLAVOUR '${NV_FLAVOUR}'")
endif()

if(_nv_san)
    add_compile_options(${_nv_san})
    add_link_options(${_nv_san})
endif()
