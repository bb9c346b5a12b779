# The schedule of automatic checks (`kestrin --scheduled`): systemd user units and the .deb's
# maintainer scripts that enable them on Linux, a LaunchAgent and the product package's scripts that
# load it on macOS. Included by cmake/Packaging.cmake on every system, so that the Linux tests read
# what the Mac package carries (tests/package/test_schedule.py); cmake/InstalledFiles.cmake installs
# each system's own files, cmake/Packaging.cmake hands the .deb its scripts and scripts/package the
# product package its scripts.

set(KESTRIN_SCHEDULE_UNIT "kestrin-check")
set(KESTRIN_SCHEDULE_LABEL "${KESTRIN_BUNDLE_ID}.check")
# What the schedule starts: the command on PATH on Linux (a link into the installed bundle), the
# installed bundle's executable on macOS (the copy the self-location check wants).
set(KESTRIN_SCHEDULE_COMMAND "/usr/bin/kestrin")
set(KESTRIN_SCHEDULE_PROGRAM "/${KESTRIN_MACOS_INSTALL_BUNDLE}/Contents/MacOS/${KESTRIN_BUNDLE_EXECUTABLE}")

set(_schedule_source "${PROJECT_SOURCE_DIR}/resources/schedule")
set(KESTRIN_SCHEDULE_DIR "${KESTRIN_GENERATED_DIR}/schedule")
set(_script_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file("${_schedule_source}/linux/kestrin-check.service.in"
               "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.service" @ONLY)
configure_file("${_schedule_source}/linux/kestrin-check.timer.in"
               "${KESTRIN_SCHEDULE_DIR}/linux/${KESTRIN_SCHEDULE_UNIT}.timer" @ONLY)
set(KESTRIN_SCHEDULE_DEBIAN_SCRIPTS)
foreach(script postinst prerm postrm)
  configure_file("${_schedule_source}/linux/${script}.in" "${KESTRIN_SCHEDULE_DIR}/debian/${script}" @ONLY
                 FILE_PERMISSIONS ${_script_permissions})
  list(APPEND KESTRIN_SCHEDULE_DEBIAN_SCRIPTS "${KESTRIN_SCHEDULE_DIR}/debian/${script}")
endforeach()

configure_file("${_schedule_source}/macos/launch-agent.plist.in"
               "${KESTRIN_SCHEDULE_DIR}/macos/${KESTRIN_SCHEDULE_LABEL}.plist" @ONLY)
# pkgbuild --scripts takes the folder: preinstall and postinstall by these names.
foreach(script preinstall postinstall)
  configure_file("${_schedule_source}/macos/${script}.in" "${KESTRIN_SCHEDULE_DIR}/macos/scripts/${script}" @ONLY
                 FILE_PERMISSIONS ${_script_permissions})
endforeach()
