# CPack: what `scripts/package` (cpack in a Release build) makes of the install rules of
# cmake/Bundle.cmake. Linux: a .deb and a .tar.gz of the same root image. macOS: a product package
# (productbuild) that installs Kestrin.app into the support folder, the package the updater later
# downloads for its own update, and a disk image with the bundle for manual installs.

# Install destinations are relative to the root of the system.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Root of the installation: the packages install relative to /" FORCE)
endif()

set(CPACK_PACKAGE_NAME "kestrin")
set(CPACK_PACKAGE_VENDOR "Orvala Software Limited")
set(CPACK_PACKAGE_CONTACT "Orvala Software Limited <support@orvala.invalid>" CACHE STRING
    "Maintainer named by the packages")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "App Updater for the Orvala family of applications")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Kestrin")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)

if(APPLE)
  # productbuild: one component package whose payload is the root image, installed at /.
  set(CPACK_GENERATOR "productbuild;DragNDrop")
  set(CPACK_PACKAGE_FILE_NAME "Kestrin-${PROJECT_VERSION}")
  set(CPACK_PRODUCTBUILD_IDENTIFIER "${KESTRIN_FALLBACK_BUNDLE_ID}.pkg")
  set(CPACK_PRODUCTBUILD_DOMAINS ON)
  set(CPACK_PRODUCTBUILD_DOMAINS_ROOT ON)
  set(CPACK_PRODUCTBUILD_DOMAINS_USER OFF)
  set(CPACK_PRODUCTBUILD_DOMAINS_ANYWHERE OFF)
  # Signing: the maker's installer identity, given on the command line (see README). Empty: unsigned.
  set(KESTRIN_INSTALLER_IDENTITY "" CACHE STRING "Developer ID Installer identity that signs the product package")
  if(KESTRIN_INSTALLER_IDENTITY)
    set(CPACK_PRODUCTBUILD_IDENTITY_NAME "${KESTRIN_INSTALLER_IDENTITY}")
    set(CPACK_PKGBUILD_IDENTITY_NAME "${KESTRIN_INSTALLER_IDENTITY}")
  endif()
  set(CPACK_DMG_VOLUME_NAME "Kestrin")
  set(CPACK_DMG_FORMAT "UDZO")
else()
  set(CPACK_GENERATOR "DEB;TGZ")
  set(CPACK_PACKAGE_FILE_NAME "kestrin_${PROJECT_VERSION}_amd64")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "amd64")
  set(CPACK_DEBIAN_PACKAGE_SECTION "admin")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvala.invalid/kestrin")
  # The libraries linked in (libqt6core6, libqt6widgets6, ...) from dpkg-shlibdeps; the plug-ins Qt
  # loads at run time (the X11 platform plug-in) are named here, since no linker sees them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Schedule.cmake)
include(CPack)
