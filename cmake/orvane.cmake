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

# A library's sources are compiled in unity batches of this many files, in
# the order of their paths, so that the standard library and the common
# headers are read once per batch instead of once per file. The files of a
# library (not only of one batch: the batches shift as files come and go) may
# therefore not define the same name at file scope, in an anonymous namespace
# or as a static, nor one that hides a name of a header, and a macro a file
# defines is #undef'd at its end. A file with options of its own (the fuzz
# build's coverage) is compiled alone. 1 compiles every file alone.
set(ORVANE_LIBRARY_UNITY_BATCH 8 CACHE STRING "library sources compiled together in one unity unit")

# One library per top-level folder, built from every .cpp file in it and in
# its sub-folders. A folder without
# sources yet is an interface target, so that dependants can name it already.
# NO_UNITY compiles each source alone: the platform library's files are kept
# apart so that a program that does not call its window, media or font code
# links none of it in.
function(orvane_library folder)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPS;SOURCES" ${ARGN})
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
    if(ORVANE_LIBRARY_UNITY_BATCH GREATER 1 AND NOT ARG_NO_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVANE_LIBRARY_UNITY_BATCH})
      # g++ takes a source included into a unity batch for a header and warns
      # of its classes that hold a type of its anonymous namespace as if
      # other files could see them.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
      endif()
    endif()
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
