# Build rules of the desktop application's Qt targets.

# tarnwick_qt_library(<name> PUBLIC_INCLUDE <dir> DEPS <targets...>)
# Like tarnwick_library, with moc run on the headers of the calling folder
# (globbed too, so a new QObject header needs no CMake edit).
function(tarnwick_qt_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
    tarnwick_precompile(${name} ${TARNWICK_PCH_QT})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
