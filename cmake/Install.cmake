# Installation and the Debian package.
#
#   cmake --install build                          # into CMAKE_INSTALL_PREFIX
#   cmake --build build --target package           # build/<package>_<version>_<arch>.deb
#
# The package takes its name, version and identifier from the project's
# identity (the top-level CMakeLists.txt), which is also compiled into the
# application, so the package and the application's own queries cannot disagree.

# Debian package names allow only [a-z0-9+.-]: the manifest's underscores
# become hyphens (velmora_voyage_history_offline -> velmora-voyage-history-offline).
string(TOLOWER "${VELMORA_PACKAGE_NAME}" VELMORA_DEB_NAME)
string(REPLACE "_" "-" VELMORA_DEB_NAME "${VELMORA_DEB_NAME}")
if(NOT VELMORA_DEB_NAME MATCHES "^[a-z0-9][a-z0-9+.-]+$")
  message(FATAL_ERROR "Install.cmake: '${VELMORA_DEB_NAME}' is not a valid Debian package name")
endif()
# The desktop entry, the metainfo file and the icons are all named by the
# application identifier.
set(VELMORA_APP_ID "${VELMORA_IDENTIFIER}")

include(GNUInstallDirs)
set(VELMORA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${VELMORA_DEB_NAME}")

set(VELMORA_DEB_MAINTAINER "Velmora Developers <dev@velmora.invalid>"
    CACHE STRING "Maintainer of the Debian package, also the changelog's signer")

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

# --- Changelog and manual page -------------------------------------------------
# Release notes are written once, in the metainfo's <releases> (newest first),
# and Debian's changelog is made from them; its newest entry must be the
# version being built.
set(generated_dir "${PROJECT_BINARY_DIR}/packaging")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${packaging_dir}/${VELMORA_APP_ID}.metainfo.xml")
file(READ "${packaging_dir}/${VELMORA_APP_ID}.metainfo.xml" metainfo_text)
# A stand-in for ';' keeps the notes' semicolons out of CMake's list splitting.
string(ASCII 1 semicolon_stand_in)
string(REPLACE ";" "${semicolon_stand_in}" metainfo_text "${metainfo_text}")
# Inline markup is dropped; only untranslated <p> and <li> become notes (below).
string(REGEX REPLACE "</?(em|code)>" "" metainfo_text "${metainfo_text}")

# The days since 1970-01-01 of an ISO date, and its weekday and month as the
# changelog's RFC 5322 date writes them.
function(velmora_civil_date year month day out_days out_weekday out_month)
  set(y ${year})
  if(month LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
    math(EXPR shifted_month "${month} + 9")
  else()
    math(EXPR shifted_month "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year} - 719468")
  math(EXPR weekday_index "(${days} + 4) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  list(GET weekdays ${weekday_index} weekday)
  math(EXPR month_index "${month} - 1")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET months ${month_index} month_name)
  set(${out_days} ${days} PARENT_SCOPE)
  set(${out_weekday} ${weekday} PARENT_SCOPE)
  set(${out_month} ${month_name} PARENT_SCOPE)
endfunction()

# One note as a changelog bullet, wrapped to 78 columns.
function(velmora_bullet text out)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(STRIP "${text}" text)
  foreach(entity IN ITEMS "lt|<" "gt|>" "quot|\"" "apos|'" "amp|&")
    string(REPLACE "|" ";" entity "${entity}")
    list(GET entity 0 name)
    list(GET entity 1 character)
    string(REPLACE "&${name}${semicolon_stand_in}" "${character}" text "${text}")
  endforeach()
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line "  *")
  set(line_has_words FALSE)
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" width)
    if(line_has_words AND width GREATER 78)
      string(APPEND result "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
    set(line_has_words TRUE)
  endforeach()
  set(${out} "${result}${line}\n" PARENT_SCOPE)
endfunction()

set(changelog "")
set(newest_version "")
set(rest "${metainfo_text}")
while(TRUE)
  string(FIND "${rest}" "<release " start)
  if(start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(REGEX MATCH "^<release [^>]*>" tag "${rest}")
  string(FIND "${rest}" "</release>" end)
  if(tag MATCHES "/>$" OR end EQUAL -1)
    message(FATAL_ERROR "Install.cmake: ${tag} in the metainfo has no description for the changelog")
  endif()
  string(SUBSTRING "${rest}" 0 ${end} release)
  string(SUBSTRING "${rest}" ${end} -1 rest)
  string(SUBSTRING "${rest}" 10 -1 rest)

  if(NOT tag MATCHES " version=\"([^\"]+)\"")
    message(FATAL_ERROR "Install.cmake: ${tag} in the metainfo has no version")
  endif()
  set(version "${CMAKE_MATCH_1}")
  if(NOT tag MATCHES " date=\"([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\"")
    message(FATAL_ERROR "Install.cmake: ${tag} in the metainfo has no date YYYY-MM-DD")
  endif()
  set(year "${CMAKE_MATCH_1}")
  set(month "${CMAKE_MATCH_2}")
  set(day "${CMAKE_MATCH_3}")
  velmora_civil_date(${year} ${month} ${day} days weekday month_name)

  string(REGEX MATCHALL "<(p|li)>[^<]*</(p|li)>" notes "${release}")
  if(NOT notes)
    message(FATAL_ERROR "Install.cmake: ${tag} in the metainfo has no <p> or <li> for the changelog")
  endif()
  if(newest_version STREQUAL "")
    set(newest_version "${version}")
    math(EXPR release_epoch "${days} * 86400")
  else()
    string(APPEND changelog "\n")
  endif()
  string(APPEND changelog "${VELMORA_DEB_NAME} (${version}) unstable; urgency=medium\n\n")
  foreach(note IN LISTS notes)
    string(REGEX REPLACE "^<(p|li)>|</(p|li)>$" "" note "${note}")
    velmora_bullet("${note}" bullet)
    string(APPEND changelog "${bullet}")
  endforeach()
  string(APPEND changelog "\n -- ${VELMORA_DEB_MAINTAINER}  ${weekday}, ${day} ${month_name} ${year} 00:00:00 +0000\n")
endwhile()
if(NOT newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "Install.cmake: the metainfo's newest release is '${newest_version}', "
                      "not the version ${PROJECT_VERSION} being built")
endif()
string(REPLACE "${semicolon_stand_in}" ";" changelog "${changelog}")
# Rewritten only when it changes, so an unchanged changelog is not compressed again.
file(WRITE "${generated_dir}/changelog.new" "${changelog}")
configure_file("${generated_dir}/changelog.new" "${generated_dir}/changelog" COPYONLY)

set(VELMORA_VERSION "${PROJECT_VERSION}")
configure_file("${packaging_dir}/velmora-voyage-history.1.scd.in"
               "${generated_dir}/velmora-voyage-history.1.scd" @ONLY)

find_program(VELMORA_SCDOC scdoc REQUIRED)
find_program(VELMORA_GZIP gzip REQUIRED)
# scdoc dates the page by SOURCE_DATE_EPOCH: the newest release's day, not the
# day of the build, so the same sources make the same page.
add_custom_command(
  OUTPUT "${generated_dir}/velmora-voyage-history.1"
  COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${release_epoch}" "${VELMORA_SCDOC}"
          < "${generated_dir}/velmora-voyage-history.1.scd" > "${generated_dir}/velmora-voyage-history.1"
  DEPENDS "${generated_dir}/velmora-voyage-history.1.scd"
  VERBATIM)
# Debian wants both compressed at the highest level and without the file's
# name and time in the header (-9n).
foreach(file IN ITEMS changelog velmora-voyage-history.1)
  add_custom_command(
    OUTPUT "${generated_dir}/${file}.gz"
    COMMAND "${VELMORA_GZIP}" -9nkf "${generated_dir}/${file}"
    DEPENDS "${generated_dir}/${file}"
    VERBATIM)
endforeach()
add_custom_target(velmora_package_docs ALL
  DEPENDS "${generated_dir}/changelog.gz" "${generated_dir}/velmora-voyage-history.1.gz")

# A native package: the Debian changelog is changelog.gz, not changelog.Debian.gz.
install(FILES "${generated_dir}/changelog.gz" DESTINATION "${VELMORA_DOC_DIR}")
install(FILES "${generated_dir}/velmora-voyage-history.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Notices of what the executable carries: the program's own terms, the script
# libraries and the font of the page.
install(FILES "${packaging_dir}/copyright" DESTINATION "${VELMORA_DOC_DIR}")
install(DIRECTORY "${packaging_dir}/fonts/" DESTINATION "${VELMORA_DOC_DIR}/fonts"
        FILES_MATCHING PATTERN "*.txt" PATTERN "OFL*" PATTERN "LICENSE*" PATTERN "COPYING*")

# --- The Debian package ------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${VELMORA_DEB_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "you")
set(CPACK_PACKAGE_CONTACT "${VELMORA_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "History of the Velmora Voyage")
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
