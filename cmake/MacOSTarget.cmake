# The Macs a build runs on, from one place, cmake/macos-release.env. Included before project(): the
# deployment target and the architectures must be known before the compilers are. Every value of
# that file is here as KESTRIN_RELEASE_<KEY>.
#
# CMAKE_OSX_DEPLOYMENT_TARGET and CMAKE_OSX_ARCHITECTURES default to the release's (they stay cache
# values, so that a developer with a single-architecture Qt can build for that architecture), and
# the bundle's LSMinimumSystemVersion is the deployment target: the plist promises what the build
# asked of the compiler and the linker. On Linux, where nothing is built for a Mac, the bundle's
# Info.plist names the release's deployment target.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/macos-release.env" _kestrin_release_lines REGEX "^[A-Z0-9_]+=")
foreach(_kestrin_line IN LISTS _kestrin_release_lines)
  string(REGEX MATCH "^([A-Z0-9_]+)=(.*)$" _kestrin_match "${_kestrin_line}")
  set(KESTRIN_RELEASE_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
string(REPLACE " " ";" _kestrin_release_architectures "${KESTRIN_RELEASE_MACOS_ARCHITECTURES}")

set(CMAKE_OSX_DEPLOYMENT_TARGET "${KESTRIN_RELEASE_MACOS_DEPLOYMENT_TARGET}" CACHE STRING
    "Lowest macOS the build runs on (default: MACOS_DEPLOYMENT_TARGET of cmake/macos-release.env)")
set(CMAKE_OSX_ARCHITECTURES "${_kestrin_release_architectures}" CACHE STRING
    "macOS architectures to build for (default: MACOS_ARCHITECTURES of cmake/macos-release.env)")

# kestrin_macos_minimum(): after Qt is found, sets KESTRIN_MACOS_MINIMUM (the bundle's
# LSMinimumSystemVersion) and on Apple refuses a deployment target below what that Qt runs on
# (Qt's "Qt for macOS" page, Supported Configurations): Qt 6.0 to 6.4 run on macOS 10.14 and
# later, 6.5 to 6.7 on 11, 6.8 and 6.9 on 12, later Qt on 13. A Qt built for a newer macOS than its
# own floor (Homebrew's is built for the machine it was built on) passes here;
# scripts/check-macos-bundle finds it in the bundle.
macro(kestrin_macos_minimum)
  if(Qt6_VERSION VERSION_LESS 6.5)
    set(_kestrin_qt_floor "10.14")
  elseif(Qt6_VERSION VERSION_LESS 6.8)
    set(_kestrin_qt_floor "11.0")
  elseif(Qt6_VERSION VERSION_LESS 6.10)
    set(_kestrin_qt_floor "12.0")
  else()
    set(_kestrin_qt_floor "13.0")
  endif()
  if(APPLE)
    if(CMAKE_OSX_DEPLOYMENT_TARGET VERSION_LESS _kestrin_qt_floor)
      message(FATAL_ERROR "Qt ${Qt6_VERSION} runs on macOS ${_kestrin_qt_floor} and later; "
                          "CMAKE_OSX_DEPLOYMENT_TARGET=${CMAKE_OSX_DEPLOYMENT_TARGET} promises more than it can keep "
                          "(raise MACOS_DEPLOYMENT_TARGET in cmake/macos-release.env, or build with an older Qt)")
    endif()
    set(KESTRIN_MACOS_MINIMUM "${CMAKE_OSX_DEPLOYMENT_TARGET}")
  else()
    set(KESTRIN_MACOS_MINIMUM "${KESTRIN_RELEASE_MACOS_DEPLOYMENT_TARGET}")
  endif()
endmacro()
