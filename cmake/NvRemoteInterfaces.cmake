# Remote interfaces: one declaration file (.nvidl) per interface; tools/nvidl.py
# writes, for each, <dir>/<Stem>.h and <dir>/<Stem>.cpp under
# ${PROJECT_BINARY_DIR}/nvidl, where <dir> is the declaration's folder in the
# source tree, so that code includes "<dir>/<Stem>.h" as if it lay there.
# See docs/remote-interfaces.md.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(NV_IDL_GENERATOR ${PROJECT_SOURCE_DIR}/tools/nvidl.py)
set(NV_IDL_OUTPUT ${PROJECT_BINARY_DIR}/nvidl)

# Adds the generated sources of the given declaration files to `target`.
function(nv_remote_interfaces target)
  set(generated)
  foreach(decl ${ARGN})
    get_filename_component(decl ${decl} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${decl})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(stem ${rel} NAME_WE)
    set(h ${NV_IDL_OUTPUT}/${dir}/${stem}.h)
    set(cpp ${NV_IDL_OUTPUT}/${dir}/${stem}.cpp)
    # A declaration names its parent's declaration: regenerate when any
    # declaration of the folder changes.
    file(GLOB siblings ${PROJECT_SOURCE_DIR}/${dir}/*.nvidl)
    add_custom_command(
      OUTPUT ${h} ${cpp}
      COMMAND Python3::Interpreter ${NV_IDL_GENERATOR} --root ${PROJECT_SOURCE_DIR} --out ${NV_IDL_OUTPUT} ${decl}
      DEPENDS ${decl} ${siblings} ${NV_IDL_GENERATOR}
      COMMENT "nvidl ${rel}"
      VERBATIM)
    list(APPEND generated ${h} ${cpp})
  endforeach()
  target_sources(${target} PRIVATE ${generated})
  target_include_directories(${target} PUBLIC ${NV_IDL_OUTPUT})
endfunction()

# Declarations kept beside the tests of a folder (tests/<folder>/*.nvidl) go
# into one library per folder, linked with every test program of that folder.
# Run once the tests are defined.
function(nv_remote_interfaces_for_tests)
  file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
  foreach(folder ${folders})
    file(GLOB decls ${folder}/*.nvidl)
    if(NOT decls)
      continue()
    endif()
    get_filename_component(name ${folder} NAME)
    if(NOT TARGET ${name})
      continue()
    endif()
    set(lib nv_test_interfaces_${name})
    add_library(${lib} STATIC)
    target_link_libraries(${lib} PUBLIC ${name} PRIVATE nv_warnings)
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    nv_remote_interfaces(${lib} ${decls})
    file(GLOB sources ${folder}/*.cpp)
    foreach(src ${sources})
      get_filename_component(test ${src} NAME_WE)
      if(TARGET test_${name}_${test})
        target_link_libraries(test_${name}_${test} PRIVATE ${lib})
      endif()
    endforeach()
  endforeach()
endfunction()
if(NV_BUILD_TESTS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL nv_remote_interfaces_for_tests)
endif()
