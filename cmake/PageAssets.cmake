# The page root (src/ plus the script libraries' distributed files) and the
# asset store compressed from it: the library velmora_assets, whose table the
# asset handler serves. Included from shell/CMakeLists.txt.

# --- The page root: src/, the page's script bundled from its modules in
# page/, and the script libraries' distributed files ------------------------
set(PAGE_ROOT "${CMAKE_BINARY_DIR}/page-root")
set(NPM_DIR "${PROJECT_SOURCE_DIR}/node_modules")
file(GLOB_RECURSE PAGE_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*")
file(GLOB PAGE_MODULES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/page/*.js")
set(PAGE_BUNDLER "${PROJECT_SOURCE_DIR}/tools/pagebundle/bundle.mjs")
find_program(NODE_EXECUTABLE node REQUIRED)
set(PAGE_LIBRARIES
  "${NPM_DIR}/jquery/dist/jquery.min.js|js/libs/jquery-3.7.0.min.js"
  "${NPM_DIR}/mobile-detect/mobile-detect.js|js/libs/mobile-detect.js"
  "${NPM_DIR}/simplebar/dist/simplebar.min.js|js/libs/simplebar.min.js"
  "${NPM_DIR}/simplebar/dist/simplebar.css|css/lib/simplebar.css")
set(copy_libraries)
set(library_inputs)
foreach(pair IN LISTS PAGE_LIBRARIES)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  list(APPEND library_inputs "${from}")
  list(APPEND copy_libraries COMMAND ${CMAKE_COMMAND} -E copy "${from}" "${PAGE_ROOT}/${to}")
endforeach()
add_custom_command(
  OUTPUT "${CMAKE_BINARY_DIR}/page-root.stamp"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${PAGE_ROOT}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/src" "${PAGE_ROOT}"
  COMMAND "${NODE_EXECUTABLE}" "${PAGE_BUNDLER}" "${PAGE_ROOT}/js/history.js"
  ${copy_libraries}
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/page-root.stamp"
  DEPENDS ${PAGE_SOURCES} ${PAGE_MODULES} "${PAGE_BUNDLER}" ${library_inputs}
  COMMENT "Assembling the page root"
  VERBATIM)

# --- The asset store ---------------------------------------------------------
# Quality 11 gives the smallest streams; decoding speed hardly depends on it.
set(VELMORA_BROTLI_QUALITY 11 CACHE STRING "Brotli quality of the embedded assets (0-11)")
set(ASSET_BLOB "${CMAKE_CURRENT_BINARY_DIR}/assets.bin")
set(ASSET_INDEX "${CMAKE_CURRENT_BINARY_DIR}/asset_index.cpp")
add_custom_command(
  OUTPUT "${ASSET_BLOB}" "${ASSET_INDEX}"
  COMMAND assetpack "${PAGE_ROOT}" "${ASSET_BLOB}" "${ASSET_INDEX}" ${VELMORA_BROTLI_QUALITY}
  DEPENDS assetpack "${CMAKE_BINARY_DIR}/page-root.stamp"
  COMMENT "Compressing the page root into the asset store"
  VERBATIM)
add_library(velmora_assets STATIC "${ASSET_INDEX}")
velmora_embed(velmora_assets velmora_assets "${ASSET_BLOB}")
target_link_libraries(velmora_assets PUBLIC velmora_core)
