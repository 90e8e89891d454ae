# The .cpp files of a folder and its sub-folders, leaving out sub-folders that
# are targets of their own (they hold a CMakeLists.txt).
function(orvane_folder_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB_RECURSE own_lists ${dir}/*/CMakeLists.txt)
  foreach(lists ${own_lists})
    get_filename_component(sub ${lists} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One library per top-level folder, built from every .cpp file in it and in
# its sub-folders. A folder without
# sources yet is an interface target, so that dependants can name it already.
function(orvane_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  set(target orvane_${folder})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    orvane_folder_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    # The rules folders call each other in a cycle; a third pass over it lets
    # an object pulled in late find what it calls in the folders before it.
    set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
    if(ORVANE_FUZZ)
      orvane_fuzz_coverage(${sources})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANE_LIBRARIES ${target})
endfunction()
