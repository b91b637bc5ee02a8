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
    tarnwick_precompile(${name} ${TARNWICK_PCH_KIT})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Precompiled headers. Most files of a target include the same heavy headers
# (the standard library's containers, SQLiteCpp, nlohmann-json, Qt, GoogleTest):
# each target parses them once into a precompiled header instead of once per
# file. The generated code is the same; only the parsing is shared.
option(TARNWICK_PCH "Precompile the headers most files of a target include" ON)
set(TARNWICK_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional> <set>
  <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(TARNWICK_PCH_KIT ${TARNWICK_PCH_STD} <SQLiteCpp/SQLiteCpp.h> <nlohmann/json.hpp>)
set(TARNWICK_PCH_QT ${TARNWICK_PCH_KIT}
  <QByteArray> <QFuture> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer>
  <QUrl> <QVariant> <QVariantList> <QVariantMap> <QtConcurrent/QtConcurrent>)
set(TARNWICK_PCH_QUICK ${TARNWICK_PCH_QT}
  <QtQml/qqmlprivate.h> <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h>
  <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h> <QtQml/qqmlengine.h> <QQuickItem>)
set(TARNWICK_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# tarnwick_precompile(<target> <headers...>)
function(tarnwick_precompile target)
  if(TARNWICK_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
