# What the packages are and where they put things, for both systems. Included before the targets:
# the install rules of cmake/Bundle.cmake and cmake/InstalledFiles.cmake use the places set here.
#
# Linux: CPack makes a .deb (with a -dbgsym .ddeb holding the debug information) and a .tar.gz of
# the same files under one folder named after the package and version. macOS: scripts/package
# makes a product package with pkgbuild and productbuild from the install step's root image; the
# two property lists that make it are generated here (on every system, so the tests read them).

# Install destinations are relative to the root of the system, so that `cmake --install build
# --prefix DIR` lays out a root image in DIR and the packages hold the same.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root of the installation: the packages install relative to /" FORCE)
endif()
# Folders the install step makes are 0755 whatever the umask of the machine that packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# --- Kestrin.app and where it is installed: where the self-location check looks for it -----------
set(KESTRIN_BUNDLE_NAME "Kestrin")
set(KESTRIN_BUNDLE_EXECUTABLE "Kestrin")
set(KESTRIN_BUNDLE_ICON "Kestrin.icns")
# The identifier the bundle names; where there is no bundle the program falls back to the same.
set(KESTRIN_BUNDLE_ID "${KESTRIN_FALLBACK_BUNDLE_ID}")
if(NOT IS_ABSOLUTE "${KESTRIN_SUPPORT_FOLDER}")
  message(FATAL_ERROR "KESTRIN_SUPPORT_FOLDER must be an absolute path: ${KESTRIN_SUPPORT_FOLDER}")
endif()
string(REGEX REPLACE "^/+" "" _kestrin_support_relative "${KESTRIN_SUPPORT_FOLDER}")
set(KESTRIN_INSTALL_BUNDLE_PARENT "${_kestrin_support_relative}/Orvala Software")
set(KESTRIN_INSTALL_BUNDLE "${KESTRIN_INSTALL_BUNDLE_PARENT}/Kestrin.app")
set(KESTRIN_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
# The icon: the logo's SVG, drawn at these sizes (cmake/Bundle.cmake) for the bundle and the desktop.
set(KESTRIN_ICON_SVG "${PROJECT_SOURCE_DIR}/resources/pictures/logo.svg")
set(KESTRIN_ICON_SIZES 16 32 48 64 128 256 512)
set(KESTRIN_ICON_DIR "${KESTRIN_GENERATED_DIR}/icons")

# --- The package's version: the project's, and "-dev" for a development package -----------------
option(KESTRIN_DEVELOPMENT_PACKAGE
       "Package a development build: allowed without the maker's settings, marked -dev (scripts/package --development)" OFF)
set(KESTRIN_PACKAGE_CONTACT "Orvala Software Limited <support@orvala.invalid>" CACHE STRING
    "Maintainer the packages name")
set(KESTRIN_PACKAGE_HOMEPAGE "https://orvala.invalid/kestrin" CACHE STRING "Homepage the packages name")
if(KESTRIN_DEVELOPMENT_PACKAGE)
  # File names say "-dev". Debian's version says "~dev": it sorts before the release it leads up
  # to, so that the release replaces a development package (a "-" would sort it after).
  set(KESTRIN_PACKAGE_FILE_VERSION "${PROJECT_VERSION}-dev")
  set(KESTRIN_DEBIAN_VERSION "${PROJECT_VERSION}~dev")
else()
  set(KESTRIN_PACKAGE_FILE_VERSION "${PROJECT_VERSION}")
  set(KESTRIN_DEBIAN_VERSION "${PROJECT_VERSION}")
endif()

# --- macOS: the component property list and the distribution of the product package -------------
# Not relocatable: the Installer puts Kestrin.app where the self-location check looks for it, even
# when a copy with the same identifier lies elsewhere. Written with the Apple support folder on
# every system, so that the Linux tests can read what the Mac build uses.
if(APPLE)
  set(KESTRIN_MACOS_INSTALL_BUNDLE "${KESTRIN_INSTALL_BUNDLE}")
else()
  string(REGEX REPLACE "^/+" "" KESTRIN_MACOS_INSTALL_BUNDLE "${KESTRIN_MACOS_SUPPORT_FOLDER}/Orvala Software/Kestrin.app")
endif()
string(REPLACE ";" "," KESTRIN_MACOS_HOST_ARCHITECTURES "${CMAKE_OSX_ARCHITECTURES}")
set(KESTRIN_PRODUCT_IDENTIFIER "${KESTRIN_BUNDLE_ID}.pkg")
configure_file("${PROJECT_SOURCE_DIR}/resources/packaging/macos/component.plist.in"
               "${KESTRIN_GENERATED_DIR}/macos/component.plist" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/resources/packaging/macos/distribution.xml.in"
               "${KESTRIN_GENERATED_DIR}/macos/distribution.xml" @ONLY)

# --- The schedule of automatic checks, both systems' files ------------------------------------------
include(${CMAKE_CURRENT_LIST_DIR}/Schedule.cmake)

# What scripts/package and the package tests need to know of this build, in one file of
# KEY=VALUE lines (no shell quoting: read, never sourced).
string(CONCAT _kestrin_package_env
     "KESTRIN_VERSION=@PROJECT_VERSION@\n"
     "KESTRIN_PACKAGE_FILE_VERSION=@KESTRIN_PACKAGE_FILE_VERSION@\n"
     "KESTRIN_DEBIAN_VERSION=@KESTRIN_DEBIAN_VERSION@\n"
     "KESTRIN_BUNDLE_ID=@KESTRIN_BUNDLE_ID@\n"
     "KESTRIN_PRODUCT_IDENTIFIER=@KESTRIN_PRODUCT_IDENTIFIER@\n"
     "KESTRIN_INSTALL_BUNDLE=@KESTRIN_INSTALL_BUNDLE@\n"
     "KESTRIN_SUPPORT_FOLDER=@KESTRIN_SUPPORT_FOLDER@\n"
     "KESTRIN_MACOS_MINIMUM=@KESTRIN_MACOS_MINIMUM@\n"
     "KESTRIN_SOURCE_DATE_EPOCH=@KESTRIN_SOURCE_DATE_EPOCH@\n")
file(CONFIGURE OUTPUT "${KESTRIN_GENERATED_DIR}/package.env" CONTENT "${_kestrin_package_env}" @ONLY)

if(APPLE)
  set(KESTRIN_CODESIGN_IDENTITY "" CACHE STRING
      "Developer ID Application identity that signs Kestrin.app when it is installed; empty: ad hoc, unsigned")
  set(KESTRIN_INSTALLER_IDENTITY "" CACHE STRING
      "Developer ID Installer identity that signs the product package (scripts/package); empty: unsigned")
  return()
endif()

# --- Linux: the .deb and the .tar.gz --------------------------------------------------------------
find_program(KESTRIN_DPKG dpkg)
if(KESTRIN_DPKG)
  execute_process(COMMAND "${KESTRIN_DPKG}" --print-architecture OUTPUT_VARIABLE KESTRIN_DEBIAN_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
else()
  set(KESTRIN_DEBIAN_ARCHITECTURE "${CMAKE_SYSTEM_PROCESSOR}")
endif()

set(CPACK_PACKAGE_NAME "kestrin")
set(CPACK_PACKAGE_VENDOR "Orvala Software Limited")
set(CPACK_PACKAGE_CONTACT "${KESTRIN_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "App Updater for the Orvala family of applications")
# The extended description, in lines as the .deb shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Kestrin keeps the Orvala applications on this computer up to date. It\n"
    "fetches the maker's signed update catalogue, finds the family's installed\n"
    "applications and shows each with its installed version, the version on\n"
    "offer and its status. An update is downloaded with a progress window,\n"
    "checked against the digest the catalogue gives for it and handed to the\n"
    "system; started with -silent, Kestrin checks quietly, as it does on its\n"
    "own every few hours in each user's graphical session (a systemd user\n"
    "timer that an administrator can turn off).\n"
    ".\n"
    "kestrin-catalogue is the maker's tool for the catalogue: it checks,\n"
    "digests and signs it.")
set(CPACK_PACKAGE_VERSION "${KESTRIN_DEBIAN_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Kestrin")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_GENERATOR "DEB;TGZ")
# The .tar.gz unpacks into one folder, kestrin-VERSION, that runs as it is (its usr/bin/kestrin).
set(CPACK_PACKAGE_FILE_NAME "kestrin-${KESTRIN_PACKAGE_FILE_VERSION}")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Per generator (cmake/CPackOptions.cmake.in): the .deb leaves the binaries whole for its -dbgsym
# package to take the debug information from; the .tar.gz strips them.
configure_file("${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake.in" "${KESTRIN_GENERATED_DIR}/CPackOptions.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${KESTRIN_GENERATED_DIR}/CPackOptions.cmake")

set(CPACK_DEBIAN_PACKAGE_VERSION "${KESTRIN_DEBIAN_VERSION}")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${KESTRIN_DEBIAN_ARCHITECTURE}")
if(KESTRIN_DEVELOPMENT_PACKAGE)
  set(CPACK_DEBIAN_FILE_NAME "kestrin_${KESTRIN_PACKAGE_FILE_VERSION}_${KESTRIN_DEBIAN_ARCHITECTURE}.deb")
else()
  set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KESTRIN_PACKAGE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries linked in (libqt6core6, libqt6widgets6, ...) from dpkg-shlibdeps; the plug-in Qt
# loads at run time (the X11 platform plug-in) is named here, since no linker sees it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# init-system-helpers: the maintainer scripts enable the schedule's timer for every user with
# deb-systemd-helper --user (cmake/Schedule.cmake).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, init-system-helpers (>= 1.61~)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KESTRIN_SCHEDULE_DEBIAN_SCRIPTS})
# Stripped binaries in the .deb, their debug information in kestrin-dbgsym (by build ID, under
# /usr/lib/debug/.build-id), as Debian's own packages have it; cmake/DebugPackage.cmake completes
# that package.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebugPackage.cmake")

include(CPack)
