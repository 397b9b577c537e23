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

# brassmoor_library(NAME DIR [EXCLUDE subdir...]): a static library of the .cpp files below DIR,
# with DIR's parent on the include path, so that headers are included as "engine/core/Node.h".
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
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
endfunction()
