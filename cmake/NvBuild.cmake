# How the libraries and programs are built: a fast linker, precompiled headers,
# lighter debug information for test programs. A clean build on a 2-core
# machine must stay well under the CI budget as the tree grows (README).

# mold, else lld: linking dozens of programs with GNU ld dominates rebuilds.
find_program(NV_MOLD mold)
find_program(NV_LLD ld.lld)
if(NV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(NV_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Line tables are enough for backtraces and profiles, and cost a fifth less
# to compile than full debug information; NV_FULL_DEBUG_INFO=ON for a
# debugging session.
option(NV_FULL_DEBUG_INFO "Full debug information (-g) instead of line tables (-g1)" OFF)
if(NOT NV_FULL_DEBUG_INFO)
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
  string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()

# The libraries' optimisation level. The test build (scripts/run-tests) asks
# for -O1: it compiles the libraries with about a third less work than -O2
# (a clean build a fifth less), and the suites run in the same time (they
# wait on sockets, processes and timers, and start processes, far more than
# they compute). Benchmarks and the console keep -O2 (the default).
set(NV_OPTIMISATION "" CACHE STRING "Libraries' optimisation level (-O1, -O2...); empty: the build type's")
if(NV_OPTIMISATION)
  foreach(flags CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_C_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_RELEASE CMAKE_C_FLAGS_RELEASE)
    string(REGEX REPLACE "(^| )-O[0-3s]( |$)" "\\1${NV_OPTIMISATION}\\2" ${flags} "${${flags}}")
  endforeach()
endif()

# Debian's hardening of what the package ships (dpkg-buildflags): the C
# library's checked variants where a size is known (_FORTIFY_SOURCE=2) in the
# libraries and the programs, and the programs' relocations all resolved at
# start and then made read-only (relro, bindnow: nv_durcir_programme). Never
# with a sanitizer: ASan and TSan intercept the C library's functions
# themselves, and the checked variants slip past them. Test programs are
# compiled at -O0, where the C library ignores the checks (and warns).
option(NV_DURCISSEMENT "Debian's hardening flags for the libraries and programs (off under a sanitizer)" ON)
add_library(nv_durcissement INTERFACE)
if(NV_DURCISSEMENT AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "-fsanitize")
  target_compile_options(nv_durcissement INTERFACE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
  set(NV_DURCI ON)
endif()

function(nv_durcir_programme target)
  target_link_libraries(${target} PRIVATE nv_durcissement)
  if(NV_DURCI)
    target_link_options(${target} PRIVATE LINKER:-z,relro,-z,now)
  endif()
endfunction()

# The standard headers nearly every unit includes, compiled once for all the
# libraries (nv_pch_bibliotheques) rather than once per library (a twentieth
# of a clean build): every library is compiled with the same options for it
# (position-independent code, which those linking Qt need, for all), and a
# library that precompiles headers of its own (nv_platform_forms and Qt)
# keeps a header of its own. Only third-party headers go there: CMake marks
# the precompiled header as a system header, which would silence warnings in
# our own. The code still includes what it uses: a build without them
# (NV_PCH=OFF) must compile too.
option(NV_PCH "Use precompiled headers" ON)
set(NV_PCH_HEADERS
  <algorithm> <atomic> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <string> <string_view> <unordered_map> <utility> <vector>)

function(nv_precompile target)
  if(NV_PCH)
    target_precompile_headers(${target} PRIVATE ${NV_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

if(NV_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/nv_pch_bibliotheques.cpp "// The libraries' shared precompiled header.\n")
  add_library(nv_pch_bibliotheques STATIC ${CMAKE_BINARY_DIR}/nv_pch_bibliotheques.cpp)
  set_target_properties(nv_pch_bibliotheques PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(nv_pch_bibliotheques PRIVATE nv_warnings nv_durcissement)
  nv_precompile(nv_pch_bibliotheques)
endif()

# Run once every library is declared (end of the top CMakeLists.txt): each
# library without headers of its own reuses the shared precompiled header.
function(nv_precompile_libraries)
  if(NOT NV_PCH)
    return()
  endif()
  get_property(libraries GLOBAL PROPERTY NV_BIBLIOTHEQUES)
  foreach(library ${libraries})
    get_target_property(own ${library} PRECOMPILE_HEADERS)
    if(own)
      nv_precompile(${library})
    else()
      target_precompile_headers(${library} REUSE_FROM nv_pch_bibliotheques)
    endif()
  endforeach()
endfunction()

# Unity builds: the sources of a target are compiled a few at a time in one
# translation unit, so shared headers are parsed and their templates and
# inline functions generated once per batch. It costs one rule: names local
# to a source file (anonymous namespace, static) must not clash with those of
# another source of the same library or test program; a clash shows as a
# "redefinition" error, mended by a more precise name or a shared helper.
# Most of a unit's time goes to generating the inline functions and templates
# of the headers it includes, once per batch: batches of 24 sources cost about
# a third less than batches of 8, and batches of 64 a quarter less again (a
# clean build's libraries, 1112 CPU-s at 24, 832 at 64; the largest batch
# takes about 550 MB to compile at -O1). A library of more than 64 sources is
# still compiled in several batches side by side.
option(CMAKE_UNITY_BUILD "Compile each target's sources in batches" ON)
set(NV_LIB_UNITY_BATCH_SIZE 64 CACHE STRING "Library sources compiled in one batch, at most")
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NV_LIB_UNITY_BATCH_SIZE})
# GCC warns when a class with linkage uses a type of an anonymous namespace
# outside the main file, which every batched source is (a test fixture and the
# class its TEST_F makes, say): meant for headers, noise here.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(nv_warnings INTERFACE -Wno-subobject-linkage)
endif()

# A program's sources in batches of one size, none above the usual (or
# `size`): 25 sources make two batches of 13 rather than one of 24 and one of
# 1, which cost the same to compile but run side by side.
function(nv_balance_batches target)
  set(limit ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(limit ${ARGV1})
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER 0 AND limit GREATER 0)
    math(EXPR batches "(${count} + ${limit} - 1) / ${limit}")
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_property(TARGET ${target} PROPERTY UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# Test programs are compiled at -O0, where parsing the headers and generating
# their templates is nearly all of a batch's work, and their sources share
# most of their headers: batches of 64 cost about 40% less than batches of 24
# (test_console's 54 sources: 39 CPU-s in one batch, 64 in three). A batch of
# 64 test sources takes about a gigabyte and a quarter to compile.
set(NV_TEST_UNITY_BATCH_SIZE 64 CACHE STRING "Test sources compiled in one batch, at most")

# A subsystem's library: every unit of the folder and of its area sub-folders.
# Includes read "folder/area/Unit.h" from the repository root. A library whose
# folder has no unit yet is built from an empty source.
function(nv_library name)
  set(sources ${ARGN})
  if(NOT sources)
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "// ${name} has no unit yet.\\n")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE nv_warnings nv_durcissement)
  # One set of options for all (see nv_pch_bibliotheques); its precompiled
  # header is chosen once every library is declared (nv_precompile_libraries).
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Every library, in the order of building: the program test links them all whole.
  set_property(GLOBAL APPEND PROPERTY NV_BIBLIOTHEQUES ${name})
endfunction()

# The sources of a subsystem folder and of its area sub-folders.
function(nv_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
