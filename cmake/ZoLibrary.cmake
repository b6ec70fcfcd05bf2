# zo_folder_library(NAME FOLDER DEPENDS ...): one static library of a folder's sources, which links only
# the layers named. The include check (cmake/check_layers.cmake) reads these DEPENDS as the arrows for the
# headers: they are the one list of layer rules.
function(zo_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()
