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
    # A declaration names its parent's declaration, possibly in another area
    # of the subsystem: regenerate when any declaration of the subsystem changes.
    string(REGEX REPLACE "/.*" "" top "${dir}")
    file(GLOB_RECURSE siblings ${PROJECT_SOURCE_DIR}/${top}/*.nvidl)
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

