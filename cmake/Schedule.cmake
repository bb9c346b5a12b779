# The schedule of automatic checks (`kestrin --scheduled`): systemd user units on Linux, a
# LaunchAgent on macOS, and the package scripts that enable them. Included by cmake/Packaging.cmake
# before CPack, since it adds the .deb's maintainer scripts.
#
# Both systems' files are generated on every system, so the Linux tests read the LaunchAgent the Mac
# package installs (tests/package/test_schedule.py); each system installs its own.

set(KESTRIN_SCHEDULE_UNIT "kestrin-check")
set(KESTRIN_SCHEDULE_LABEL "${KESTRIN_FALLBACK_BUNDLE_ID}.check")
# What the schedule starts: the command on PATH on Linux, the installed bundle's executable on macOS
# (the copy the self-location check wants).
set(KESTRIN_SCHEDULE_COMMAND "/usr/bin/kestrin")
if(APPLE)
  set(_schedule_support "${KESTRIN_SUPPORT_FOLDER}")
else()
  set(_schedule_support "/Library/Application Support")
endif()
set(KESTRIN_SCHEDULE_PROGRAM "${_schedule_support}/Orvala Software/Kestrin.app/Contents/MacOS/Kestrin")

set(_schedule_source "${PROJECT_SOURCE_DIR}/resources/schedule")
set(KESTRIN_SCHEDULE_DIR "${CMAKE_BINARY_DIR}/generated/schedule")
set(_script_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file("${_schedule_source}/linux/kestrin-check.service.in"
               "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.service" @ONLY)
configure_file("${_schedule_source}/linux/kestrin-check.timer.in"
               "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.timer" @ONLY)
foreach(script postinst prerm postrm)
  configure_file("${_schedule_source}/linux/${script}.in" "${KESTRIN_SCHEDULE_DIR}/debian/${script}" @ONLY
                 FILE_PERMISSIONS ${_script_permissions})
endforeach()
configure_file("${_schedule_source}/macos/launch-agent.plist.in"
               "${KESTRIN_SCHEDULE_DIR}/macos/${KESTRIN_SCHEDULE_LABEL}.plist" @ONLY)
foreach(script preinstall postinstall)
  configure_file("${_schedule_source}/macos/${script}.in" "${KESTRIN_SCHEDULE_DIR}/macos/scripts/${script}" @ONLY
                 FILE_PERMISSIONS ${_script_permissions})
endforeach()

if(APPLE)
  # For every user, loaded by launchd at each login to the graphical session; the product package's
  # scripts load it for the user logged in at install and unload it before an upgrade.
  install(FILES "${KESTRIN_SCHEDULE_DIR}/macos/${KESTRIN_SCHEDULE_LABEL}.plist" DESTINATION "Library/LaunchAgents")
  set(CPACK_PREFLIGHT_SCRIPT "${KESTRIN_SCHEDULE_DIR}/macos/scripts/preinstall")
  set(CPACK_POSTFLIGHT_SCRIPT "${KESTRIN_SCHEDULE_DIR}/macos/scripts/postinstall")
else()
  # Where Debian keeps the user units of packages (systemd's systemduserunitdir).
  install(FILES "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.service"
                "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.timer"
          DESTINATION "usr/lib/systemd/user")
  # The scripts call deb-systemd-helper and deb-systemd-invoke with --user.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", init-system-helpers (>= 1.61~)")
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${KESTRIN_SCHEDULE_DIR}/debian/postinst"
       "${KESTRIN_SCHEDULE_DIR}/debian/prerm" "${KESTRIN_SCHEDULE_DIR}/debian/postrm")
endif()
