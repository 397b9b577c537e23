# brassmoor_sources(VAR DIR [EXCLUDE subdir...]): every .cpp below DIR, minus the excluded
# subfolders. Folders are globbed so that adding a file needs no CMake edit; CONFIGURE_DEPENDS
# makes the build notice new files.
function(brassmoor_sources var dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER found EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# brassmoor_layer_root(LAYER): the include root of one layer, a folder in the build tree holding
# a single link named LAYER to the source folder of that name. A library puts only its own layer's
# root on its public include path, so it sees exactly the layers it links: the server, which links
# the protocol libraries alone, cannot include a header of the client or the engine.
function(brassmoor_layer_root layer out)
  set(root "${CMAKE_BINARY_DIR}/layers/${layer}")
  if(NOT EXISTS "${root}/${layer}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${layer}" "${root}/${layer}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# brassmoor_library(NAME DIR [EXCLUDE subdir...]): a static library of the .cpp files below DIR.
# Headers are included as "<layer>/<path>" ("engine/core/Node.h"), where the layer is the top
# folder DIR sits in; the library's public include path is that layer's root alone.
function(brassmoor_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  brassmoor_sources(srcs "${dir}" EXCLUDE ${ARG_EXCLUDE})
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    # A piece with no sources yet still links: an empty translation unit stands in.
    set(stub "${CMAKE_BINARY_DIR}/stubs/${name}.cpp")
    file(WRITE "${stub}" "// ${name} has no sources yet\n")
    set(srcs "${stub}")
  endif()
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
  string(REGEX REPLACE "/.*" "" layer "${rel}")
  brassmoor_layer_root(${layer} root)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${root}")
endfunction()

# brassmoor_header_layer(NAME LAYER): a header-only layer (an interface library).
function(brassmoor_header_layer name layer)
  brassmoor_layer_root(${layer} root)
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE "${root}")
endfunction()
