# What the packages install besides Kestrin.app (cmake/Bundle.cmake), in one place: a file the
# packages should carry is one more install() rule here. Included after the targets.
#
# Linux, where Debian's policy puts things: the two commands in /usr/bin, the desktop entry with its
# icons, the AppStream metadata, the manual pages, the schedule's systemd user units, and the
# copyright file and changelog in /usr/share/doc/kestrin. Generated files are made at build time in generated/; every date in them
# is the build's KESTRIN_SOURCE_DATE_EPOCH (cmake/Reproducible.cmake).
#
# On macOS the product package carries the install step's whole root image (scripts/package), so a
# file installed here for Apple goes into it as well: the schedule's LaunchAgent, which launchd
# loads in every user's graphical session at login (the package's scripts load it for the user
# logged in at the install; cmake/Schedule.cmake makes both).
if(APPLE)
  install(FILES "${KESTRIN_SCHEDULE_DIR}/macos/${KESTRIN_SCHEDULE_LABEL}.plist" DESTINATION "Library/LaunchAgents")
  return()
endif()

set(_generated "${KESTRIN_GENERATED_DIR}")
set(_packaging "${PROJECT_SOURCE_DIR}/resources/packaging")
find_program(KESTRIN_GZIP gzip REQUIRED)

# kestrin_date(VAR FORMAT [EPOCH]): the build's date (or that of EPOCH) in string(TIMESTAMP) format,
# in UTC.
function(kestrin_date var format)
  set(_epoch "${KESTRIN_SOURCE_DATE_EPOCH}")
  if(ARGC GREATER 2)
    set(_epoch "${ARGV2}")
  endif()
  set(_saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
  string(TIMESTAMP _date "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${_saved}")
  set(${var} "${_date}" PARENT_SCOPE)
endfunction()

# kestrin_gzip(SOURCE OUTPUT): OUTPUT is SOURCE compressed as Debian wants it, without the name and
# time stamp gzip would otherwise write into it.
set(_kestrin_gzipped)
function(kestrin_gzip source output)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${output}.part"
    COMMAND "${KESTRIN_GZIP}" -9nf "${output}.part"
    COMMAND "${CMAKE_COMMAND}" -E rename "${output}.part.gz" "${output}"
    DEPENDS "${source}" VERBATIM)
  set(_kestrin_gzipped ${_kestrin_gzipped} "${output}" PARENT_SCOPE)
endfunction()

kestrin_date(KESTRIN_RELEASE_DATE "%Y-%m-%d")
kestrin_date(KESTRIN_MAN_DATE "%Y-%m-%d")
# The changelog's date as RFC 5322 writes it, in English whatever the build machine speaks.
kestrin_date(_weekday "%w")
kestrin_date(_month "%m")
kestrin_date(_day_time "%d @ %Y %H:%M:%S +0000")
set(_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday_name)
math(EXPR _month_index "${_month} - 1")
list(GET _months ${_month_index} _month_name)
string(REPLACE "@" "${_month_name}" _day_time "${_day_time}")
set(KESTRIN_CHANGELOG_DATE "${_weekday_name}, ${_day_time}")

find_package(Git QUIET)
set(_commit "")
set(_first_commit_time "")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=12 HEAD WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                  OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND "${GIT_EXECUTABLE}" log --max-parents=0 --format=%ct HEAD WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                  OUTPUT_VARIABLE _first_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REGEX MATCH "^[0-9]+" _first_commit_time "${_first_commit_time}")
endif()
# The copyright years: from the first commit's to the build's.
kestrin_date(_last_year "%Y")
set(KESTRIN_COPYRIGHT_YEARS "${_last_year}")
if(_first_commit_time)
  kestrin_date(_first_year "%Y" "${_first_commit_time}")
  if(NOT _first_year STREQUAL _last_year)
    set(KESTRIN_COPYRIGHT_YEARS "${_first_year}-${_last_year}")
  endif()
endif()
if(_commit)
  set(_from_commit " from commit ${_commit}")
endif()
if(KESTRIN_DEVELOPMENT_PACKAGE)
  set(KESTRIN_CHANGELOG_DISTRIBUTION "UNRELEASED")
  set(KESTRIN_CHANGELOG_TEXT "A development build of Kestrin ${PROJECT_VERSION}${_from_commit}, not for release.")
else()
  set(KESTRIN_CHANGELOG_DISTRIBUTION "stable")
  set(KESTRIN_CHANGELOG_TEXT "Kestrin ${PROJECT_VERSION}${_from_commit}.")
endif()

# --- The commands ---------------------------------------------------------------------------------
# `kestrin`: a relative link into the bundle, so that the running program finds itself in the
# bundle (its identity, its folder and the self-location check all start from there).
install(TARGETS kestrin-catalogue RUNTIME DESTINATION "usr/bin")
file(RELATIVE_PATH _command_target "/usr/bin" "/${KESTRIN_INSTALL_BUNDLE}/Contents/MacOS/${KESTRIN_BUNDLE_EXECUTABLE}")
file(MAKE_DIRECTORY "${_generated}/bin")
file(CREATE_LINK "${_command_target}" "${_generated}/bin/kestrin" SYMBOLIC)
install(FILES "${_generated}/bin/kestrin" DESTINATION "usr/bin")

# --- The desktop: its entry, named after the bundle identifier as the AppStream data names it,
# and the icon in the hicolor theme at each size and as a scalable drawing -------------------------
configure_file("${_packaging}/kestrin.desktop.in" "${_generated}/${KESTRIN_BUNDLE_ID}.desktop" @ONLY)
install(FILES "${_generated}/${KESTRIN_BUNDLE_ID}.desktop" DESTINATION "usr/share/applications")
foreach(size IN LISTS KESTRIN_ICON_SIZES)
  install(FILES "${KESTRIN_ICON_DIR}/kestrin-${size}.png" DESTINATION "usr/share/icons/hicolor/${size}x${size}/apps"
          RENAME "kestrin.png")
endforeach()
install(FILES "${KESTRIN_ICON_DIR}/kestrin.svg" DESTINATION "usr/share/icons/hicolor/scalable/apps")
configure_file("${_packaging}/metainfo.xml.in" "${_generated}/${KESTRIN_BUNDLE_ID}.metainfo.xml" @ONLY)
install(FILES "${_generated}/${KESTRIN_BUNDLE_ID}.metainfo.xml" DESTINATION "usr/share/metainfo")

# --- The manual pages -------------------------------------------------------------------------------
foreach(page kestrin.1 kestrin-catalogue.1)
  configure_file("${_packaging}/${page}.in" "${_generated}/man/${page}" @ONLY)
  kestrin_gzip("${_generated}/man/${page}" "${_generated}/man/${page}.gz")
  install(FILES "${_generated}/man/${page}.gz" DESTINATION "usr/share/man/man1")
endforeach()

# --- The schedule of automatic checks: systemd user units where Debian keeps those of packages ----
# (systemd's systemduserunitdir); the .deb's scripts enable the timer (cmake/Schedule.cmake).
install(FILES "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.service"
              "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.timer"
        DESTINATION "usr/lib/systemd/user")

# --- What Debian requires of every package: the copyright file and the changelog -----------------
configure_file("${_packaging}/copyright.in" "${_generated}/doc/copyright" @ONLY)
configure_file("${_packaging}/changelog.in" "${_generated}/doc/changelog" @ONLY)
kestrin_gzip("${_generated}/doc/changelog" "${_generated}/doc/changelog.gz")
install(FILES "${_generated}/doc/copyright" "${_generated}/doc/changelog.gz" DESTINATION "usr/share/doc/kestrin")

add_custom_target(kestrin_documents ALL DEPENDS ${_kestrin_gzipped})
