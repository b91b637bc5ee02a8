# Shared build rules. Libraries and tests pick up their sources by globbing, so
# adding a file never needs a CMake edit.

set(TARNWICK_WARNINGS -Wall -Wextra)

# tarnwick_library(<name> PUBLIC_INCLUDE <dir> DEPS <targets...>)
# Builds every .cpp below the calling folder into a static library.
function(tarnwick_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
