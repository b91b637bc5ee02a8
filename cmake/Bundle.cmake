# Lays out the application bundle in the build folder, in the same shape as on
# macOS, so the bundle-relative lookups (the helper beside the app, the price
# list among the resources) work from a build:
#   Tarnwick.app/Contents/MacOS/Tarnwick
#   Tarnwick.app/Contents/Helpers/tarnwick-mcp
#   Tarnwick.app/Contents/Resources/TarnwickKit_TarnwickCore.bundle/Pricing.json
# Each piece is copied when its target or file exists, and again whenever it
# changes.

set(TARNWICK_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Tarnwick.app)
set(bundle_contents ${TARNWICK_BUNDLE_DIR}/Contents)
set(bundle_core_resources ${bundle_contents}/Resources/TarnwickKit_TarnwickCore.bundle)

file(MAKE_DIRECTORY ${bundle_contents}/MacOS ${bundle_contents}/Helpers ${bundle_core_resources})

set(bundle_commands "")
set(bundle_depends "")
if(TARGET tarnwick-mcp)
  list(APPEND bundle_commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tarnwick-mcp> ${bundle_contents}/Helpers/tarnwick-mcp)
  list(APPEND bundle_depends tarnwick-mcp)
endif()
if(TARGET Tarnwick)
  list(APPEND bundle_commands
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Tarnwick> ${bundle_contents}/MacOS/Tarnwick)
  list(APPEND bundle_depends Tarnwick)
endif()

# Globbed so that a price list added later re-runs the configuration by itself.
file(GLOB bundle_pricing CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/kit/core/usage/Pricing.json)
set(bundle_files "")
if(bundle_pricing)
  add_custom_command(
    OUTPUT ${bundle_core_resources}/Pricing.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bundle_pricing} ${bundle_core_resources}/Pricing.json
    DEPENDS ${bundle_pricing}
    COMMENT "Copying the price list into the bundle")
  list(APPEND bundle_files ${bundle_core_resources}/Pricing.json)
endif()

# The application's icon, which the desktop entry written by ./run points at.
set(bundle_icon ${PROJECT_SOURCE_DIR}/app/shell/Tarnwick.svg)
if(EXISTS ${bundle_icon})
  add_custom_command(
    OUTPUT ${bundle_contents}/Resources/Tarnwick.svg
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${bundle_icon} ${bundle_contents}/Resources/Tarnwick.svg
    DEPENDS ${bundle_icon}
    COMMENT "Copying the icon into the bundle")
  list(APPEND bundle_files ${bundle_contents}/Resources/Tarnwick.svg)
endif()

add_custom_target(tarnwick_bundle ALL
  ${bundle_commands}
  DEPENDS ${bundle_files}
  COMMENT "Laying out Tarnwick.app")
if(bundle_depends)
  add_dependencies(tarnwick_bundle ${bundle_depends})
endif()
