# Build rules of the desktop application's Qt targets.

# tarnwick_qt_library(<name> PUBLIC_INCLUDE <dir> DEPS <targets...> [UNITY_ALONE <files...>])
# Like tarnwick_library, with moc run on the headers of the calling folder
# (globbed too, so a new QObject header needs no CMake edit). UNITY_ALONE:
# files compiled outside the unity batches (see tarnwick_unity).
function(tarnwick_qt_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "DEPS;UNITY_ALONE" ${ARGN})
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
    tarnwick_unity(${name} ALONE ${ARG_UNITY_ALONE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
