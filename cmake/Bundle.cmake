# Kestrin.app: one definition of the bundle for both systems. Included from src/main with the
# program's target `kestrin` defined; where it is installed comes from cmake/Packaging.cmake.
#
# On Apple the target itself is the bundle (MACOSX_BUNDLE). On Linux the build tree and
# `cmake --install` lay out the same folder: Contents/MacOS/Kestrin, Contents/Info.plist,
# Contents/Resources/{Kestrin.icns,<language>.lproj}; build/kestrin stays as a convenience.
# The Info.plist comes from one template, resources/bundle/Info.plist.in.

set(KESTRIN_BUILD_NUMBER "${PROJECT_VERSION}" CACHE STRING
    "CFBundleVersion of the bundle: one to three dot-separated integers, raised for every build shipped")
set(KESTRIN_BUNDLE_BUILD "${KESTRIN_BUILD_NUMBER}")

set(_bundle_source "${PROJECT_SOURCE_DIR}/resources/bundle")
set(_bundle_plist "${KESTRIN_GENERATED_DIR}/Info.plist")
# The languages the program speaks, as macOS names its localizations (the translations under
# resources/i18n are the same twelve): Info.plist's list and one <language>.lproj each.
set(_localizations en de fr es it nl pt-BR sv ja zh-Hans ko ar)
set(KESTRIN_BUNDLE_LOCALIZATIONS "")
foreach(_language IN LISTS _localizations)
  string(APPEND KESTRIN_BUNDLE_LOCALIZATIONS "\t\t<string>${_language}</string>\n")
endforeach()
string(STRIP "${KESTRIN_BUNDLE_LOCALIZATIONS}" KESTRIN_BUNDLE_LOCALIZATIONS)
configure_file("${_bundle_source}/Info.plist.in" "${_bundle_plist}" @ONLY)

# --- The icon, drawn at build time from the logo's SVG -------------------------------------------
find_program(KESTRIN_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KESTRIN_PNG2ICNS png2icns)
find_program(KESTRIN_ICONUTIL iconutil)
set(_icon_dir "${KESTRIN_ICON_DIR}")
set(_icon_pngs ${KESTRIN_ICON_SIZES} 1024)
list(TRANSFORM _icon_pngs PREPEND "${_icon_dir}/kestrin-")
list(TRANSFORM _icon_pngs APPEND ".png")
add_custom_command(
  OUTPUT "${_icon_dir}/Kestrin.icns" "${_icon_dir}/kestrin.svg" ${_icon_pngs}
  COMMAND "${CMAKE_COMMAND}" -DSVG=${KESTRIN_ICON_SVG} -DOUT=${_icon_dir}
          -DRSVG=${KESTRIN_RSVG_CONVERT} -DPNG2ICNS=${KESTRIN_PNG2ICNS} -DICONUTIL=${KESTRIN_ICONUTIL}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeIcons.cmake
  DEPENDS "${KESTRIN_ICON_SVG}" "${PROJECT_SOURCE_DIR}/cmake/MakeIcons.cmake"
  COMMENT "Drawing the application icon from logo.svg"
  VERBATIM)
add_custom_target(kestrin_icons DEPENDS "${_icon_dir}/Kestrin.icns" "${_icon_dir}/kestrin.svg" ${_icon_pngs})
add_dependencies(kestrin kestrin_icons)

set(_lproj_files "")
foreach(_language IN LISTS _localizations)
  list(APPEND _lproj_files "${_bundle_source}/${_language}.lproj/InfoPlist.strings")
endforeach()

if(APPLE)
  target_sources(kestrin PRIVATE "${_icon_dir}/Kestrin.icns" ${_lproj_files})
  set_source_files_properties("${_icon_dir}/Kestrin.icns" PROPERTIES
                              GENERATED TRUE MACOSX_PACKAGE_LOCATION Resources)
  foreach(_language IN LISTS _localizations)
    set_source_files_properties("${_bundle_source}/${_language}.lproj/InfoPlist.strings" PROPERTIES
                                MACOSX_PACKAGE_LOCATION Resources/${_language}.lproj)
  endforeach()
  set_target_properties(kestrin PROPERTIES
    MACOSX_BUNDLE TRUE
    OUTPUT_NAME "${KESTRIN_BUNDLE_EXECUTABLE}"
    MACOSX_BUNDLE_INFO_PLIST "${_bundle_plist}")
  install(TARGETS kestrin BUNDLE DESTINATION "${KESTRIN_INSTALL_BUNDLE_PARENT}")
  # Qt's frameworks into the installed bundle, then the signature (cmake/DeployBundle.cmake.in).
  find_program(KESTRIN_MACDEPLOYQT macdeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/DeployBundle.cmake.in" "${KESTRIN_GENERATED_DIR}/DeployBundle.cmake" @ONLY)
  install(SCRIPT "${KESTRIN_GENERATED_DIR}/DeployBundle.cmake")
  return()
endif()

# Linux: the same folder, next to build/kestrin.
set(_bundle "${CMAKE_BINARY_DIR}/Kestrin.app")
set(_lproj_commands "")
foreach(_language IN LISTS _localizations)
  list(APPEND _lproj_commands
       COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle}/Contents/Resources/${_language}.lproj"
       COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_bundle_source}/${_language}.lproj/InfoPlist.strings"
               "${_bundle}/Contents/Resources/${_language}.lproj/")
endforeach()
add_custom_command(TARGET kestrin POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${_bundle}/Contents/MacOS" "${_bundle}/Contents/Resources"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_FILE:kestrin>" "${_bundle}/Contents/MacOS/${KESTRIN_BUNDLE_EXECUTABLE}"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_bundle_plist}" "${_bundle}/Contents/Info.plist"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${_icon_dir}/Kestrin.icns" "${_bundle}/Contents/Resources/Kestrin.icns"
  ${_lproj_commands}
  COMMENT "Laying out Kestrin.app"
  VERBATIM)

# The executable keeps the bundle's name (install(TARGETS) cannot rename it), so it is stripped
# here when the install step strips (CPack's .tar.gz; the .deb strips it itself).
set(_installed_executable "${KESTRIN_INSTALL_BUNDLE}/Contents/MacOS/${KESTRIN_BUNDLE_EXECUTABLE}")
install(PROGRAMS "$<TARGET_FILE:kestrin>" DESTINATION "${KESTRIN_INSTALL_BUNDLE}/Contents/MacOS"
        RENAME "${KESTRIN_BUNDLE_EXECUTABLE}")
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_installed_executable}\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES "${_bundle_plist}" DESTINATION "${KESTRIN_INSTALL_BUNDLE}/Contents")
install(FILES "${_icon_dir}/Kestrin.icns" DESTINATION "${KESTRIN_INSTALL_BUNDLE}/Contents/Resources")
foreach(_language IN LISTS _localizations)
  install(FILES "${_bundle_source}/${_language}.lproj/InfoPlist.strings"
          DESTINATION "${KESTRIN_INSTALL_BUNDLE}/Contents/Resources/${_language}.lproj")
endforeach()
