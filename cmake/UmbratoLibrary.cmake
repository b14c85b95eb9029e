# umbrato_library(<name> <dir> [EXCLUDE <regex>...]): a static library of every .cpp/.h
# under <dir>, so that adding a file needs no edit here.
function(umbrato_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(regex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${regex}")
  endforeach()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  umbrato_autogen_tracks_sources(${name} "${sources}")
endfunction()

# Moc runs again only when a file it already knew changes; a globbed folder gains files without
# any CMakeLists.txt changing, so a new Q_OBJECT header would be missed in an existing build tree
# (and the link fails on a missing vtable). When the list of sources differs from the last
# configure's, remove the stamp of the target's moc step so that it runs again.
function(umbrato_autogen_tracks_sources target sources)
  list(SORT sources)
  string(JOIN "\n" content ${sources})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
    if(NOT previous STREQUAL content)
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
  endif()
  file(WRITE ${list_file} "${content}")
endfunction()
