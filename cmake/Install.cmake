# Installation and the Debian package.
#
#   cmake --install build                          # into CMAKE_INSTALL_PREFIX
#   cmake --build build --target package           # build/<package>_<version>_<arch>.deb
#
# The package takes its name and version from the compiled-in manifest
# (shell/app_manifest.cpp), so the package and the application's own name and
# version queries cannot disagree.

# --- Identity, read from the manifest ----------------------------------------
set(VELMORA_MANIFEST_SOURCE "${PROJECT_SOURCE_DIR}/shell/app_manifest.cpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMORA_MANIFEST_SOURCE}")
file(READ "${VELMORA_MANIFEST_SOURCE}" manifest_text)
foreach(field IN ITEMS PackageName Version Identifier)
  if(NOT manifest_text MATCHES "k${field} = \"([^\"]+)\"")
    message(FATAL_ERROR "Install.cmake: no k${field} constant in ${VELMORA_MANIFEST_SOURCE}")
  endif()
  set(manifest_${field} "${CMAKE_MATCH_1}")
endforeach()
if(NOT manifest_Version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "Install.cmake: the manifest's version ${manifest_Version} "
                      "differs from the project's version ${PROJECT_VERSION}")
endif()

# Debian package names allow only [a-z0-9+.-]: the manifest's underscores
# become hyphens (velmora_voyage_history_offline -> velmora-voyage-history-offline).
string(TOLOWER "${manifest_PackageName}" VELMORA_DEB_NAME)
string(REPLACE "_" "-" VELMORA_DEB_NAME "${VELMORA_DEB_NAME}")
if(NOT VELMORA_DEB_NAME MATCHES "^[a-z0-9][a-z0-9+.-]+$")
  message(FATAL_ERROR "Install.cmake: '${VELMORA_DEB_NAME}' is not a valid Debian package name")
endif()
# The desktop entry, the metainfo file and the icons are all named by the
# application identifier.
set(VELMORA_APP_ID "${manifest_Identifier}")

include(GNUInstallDirs)
set(VELMORA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${VELMORA_DEB_NAME}")

# --- Files -------------------------------------------------------------------
install(TARGETS velmora-voyage-history RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
foreach(file IN ITEMS "${VELMORA_APP_ID}.desktop" "${VELMORA_APP_ID}.metainfo.xml")
  if(NOT EXISTS "${packaging_dir}/${file}")
    message(FATAL_ERROR "Install.cmake: packaging/${file} is missing (named by the application identifier)")
  endif()
endforeach()
install(FILES "${packaging_dir}/${VELMORA_APP_ID}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging_dir}/${VELMORA_APP_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icon list's PNGs into the hicolor theme; "128x128@2x" is 256 pixels square.
foreach(pair IN ITEMS "32x32.png|32x32" "128x128.png|128x128" "128x128@2x.png|256x256")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 png)
  list(GET pair 1 size)
  install(FILES "${packaging_dir}/icons/${png}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
          RENAME "${VELMORA_APP_ID}.png")
endforeach()

# Notices of what the executable carries: the program's own terms, the script
# libraries and the font of the page.
install(FILES "${packaging_dir}/copyright" DESTINATION "${VELMORA_DOC_DIR}")
install(DIRECTORY "${packaging_dir}/fonts/" DESTINATION "${VELMORA_DOC_DIR}/fonts"
        FILES_MATCHING PATTERN "*.txt" PATTERN "OFL*" PATTERN "LICENSE*" PATTERN "COPYING*")

# --- The Debian package ------------------------------------------------------
set(VELMORA_DEB_MAINTAINER "Velmora Developers <dev@velmora.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${VELMORA_DEB_NAME}")
set(CPACK_PACKAGE_VERSION "${manifest_Version}")
set(CPACK_PACKAGE_VENDOR "you")
set(CPACK_PACKAGE_CONTACT "${VELMORA_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "History of the Velmora Voyage.")
set(CPACK_PACKAGE_DESCRIPTION "\
Reads, offline, the whole chat history of the Velmora Voyage, a finished
role-play game aboard a hospital ship: ten game days, 40,951 messages,
shown one day at a time and narrowed to one location or one player.
The page and its data are built into the program.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_DEB_MAINTAINER}")
# Depends is computed by dpkg-shlibdeps from the libraries the executable links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
