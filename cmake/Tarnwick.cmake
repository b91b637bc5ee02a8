# Shared build rules. Libraries and tests pick up their sources by globbing, so
# adding a file never needs a CMake edit.

set(TARNWICK_WARNINGS -Wall -Wextra)
# Our own code builds without a warning; -Werror keeps it so. It is added only
# to our targets' own files (through TARNWICK_WARNINGS), never to third-party
# code, which warns in its headers' system folders without failing anyone.
option(TARNWICK_WERROR "Treat compiler warnings in our own targets as errors" ON)
if(TARNWICK_WERROR)
  list(APPEND TARNWICK_WARNINGS -Werror)
endif()

# Unity builds. A target compiles its files in batches of
# TARNWICK_UNITY_BATCH, each batch one translation unit, so the headers every
# file includes (the standard library, SQLiteCpp, nlohmann-json, Qt,
# GoogleTest) are parsed, their templates instantiated and their inline
# functions optimised and given debug information once per batch instead of
# once per file: most of this project's compile time is spent there, not in its
# own code. Same flags, same code; only the grouping of files into objects
# changes. The rule it asks of the code: the files of one target share a scope
# when batched, so a name a .cpp file declares at file scope (in `namespace { }`
# too) must be unique within its target, and no file leaves a macro or a
# `using namespace` at file scope. A clash is a compile error naming both
# files; a file that cannot follow the rule is listed as ALONE and compiled on
# its own. -DTARNWICK_UNITY=OFF compiles every file on its own. The release
# bundle (scripts/build --release) takes batches of 64: fewer compiler runs in
# all, where the test build keeps smaller batches, so an edit recompiles less.
option(TARNWICK_UNITY "Compile each target's files in unity batches" ON)
set(TARNWICK_UNITY_BATCH 8 CACHE STRING "Files per unity batch")

# tarnwick_unity(<target> [ALONE <files...>])
# ALONE: files (paths relative to the calling folder) compiled on their own.
function(tarnwick_unity target)
  cmake_parse_arguments(ARG "" "" "ALONE" ${ARGN})
  if(NOT TARNWICK_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARNWICK_UNITY_BATCH})
  foreach(file ${ARG_ALONE})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Linking the test and benchmark programs. GNU ld spends most of a test
# program's link on its debug sections; LLVM's linker does the same link in
# about a third of the CPU. Only programs that are never shipped use it: the
# app and the helper keep the default linker. Without lld (or with
# -DTARNWICK_FAST_LINK=OFF) everything links with the default linker.
option(TARNWICK_FAST_LINK "Link test and benchmark programs with lld when it is installed" ON)
if(TARNWICK_FAST_LINK)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" TARNWICK_HAVE_LLD)
endif()

# tarnwick_fast_link(<target>): links a test or benchmark program with lld.
function(tarnwick_fast_link target)
  if(TARNWICK_FAST_LINK AND TARNWICK_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

# tarnwick_library(<name> PUBLIC_INCLUDE <dir> DEPS <targets...> [UNITY_ALONE <files...>])
# Builds every .cpp below the calling folder into a static library.
# UNITY_ALONE: files compiled outside the unity batches (see tarnwick_unity).
function(tarnwick_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "DEPS;UNITY_ALONE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
    tarnwick_precompile(${name} ${TARNWICK_PCH_KIT})
    tarnwick_unity(${name} ALONE ${ARG_UNITY_ALONE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_PUBLIC_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Precompiled headers (off by default). Most files of a target include the
# same heavy headers (the standard library's containers, SQLiteCpp,
# nlohmann-json, Qt, GoogleTest); TARNWICK_PCH=ON parses them once per target
# into a precompiled header. Measured with GCC 12 at -O2 -g they do not pay
# here: the headers below make precompiled files of 120 MB (kit) to 340 MB
# (QML), and loading one costs more than the parsing it saves, since this
# project's files spend their time in template instantiation and code
# generation, not in parsing (kit/core/TaskKey.cpp: 8.7 s of CPU with the
# precompiled header, 3.6 s without; app/model/AppModelRefresh.cpp: 31 s
# against 33 s). Kept for a compiler or header set that changes that.
option(TARNWICK_PCH "Precompile the headers most files of a target include" OFF)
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
