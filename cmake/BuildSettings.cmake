# Values fixed when the program is built. They land in one generated header, BuildSettings.h.
# Deployment values that are not known here carry a PLACEHOLDER default: set them for a release build.

set(KESTRIN_STAGE_CODE 3 CACHE STRING
    "Release stage: 3 is a final release; any other value is a pre-release build with the log window")

set(KESTRIN_CATALOGUE_HOST "storage.example.invalid" CACHE STRING
    "PLACEHOLDER: host of the cloud storage service that serves the update catalogue")
set(KESTRIN_CATALOGUE_BUCKET "orvala-updates-placeholder" CACHE STRING
    "PLACEHOLDER: storage bucket that holds the update catalogue (first path segment)")
set(KESTRIN_PROBE_HOST "downloads.example.invalid" CACHE STRING
    "PLACEHOLDER: the maker's download host, asked for reachability before the catalogue is fetched")

set(KESTRIN_TRUSTED_IDENTITY_1 "Developer ID Installer: Orvala Software Limited (QZ7M4K2WXP)" CACHE STRING
    "Installer signing identity accepted by the signature check")
set(KESTRIN_TRUSTED_IDENTITY_2 "Developer ID Installer: Feldris AS (R5TDV8H3NC)" CACHE STRING
    "Installer signing identity accepted by the signature check")
set(KESTRIN_TRUSTED_IDENTITY_3 "Developer ID Installer: Merrowin Ltd. (J9WLC6Y2FB)" CACHE STRING
    "Installer signing identity accepted by the signature check")

set(KESTRIN_FALLBACK_BUNDLE_ID "com.orvala.kestrin" CACHE STRING
    "Bundle identifier used where the platform has no application bundle (it names the temporary folder)")

# The machine-wide Application Support folder that holds "Orvala Software/Kestrin.app", the installed
# copy the self-location check looks for. On Linux it is the package's own folder under /usr/lib,
# where the .deb installs that copy (the command /usr/bin/kestrin leads into it).
set(KESTRIN_MACOS_SUPPORT_FOLDER "/Library/Application Support")
set(_support_help "Machine-wide Application Support folder that holds the maker's folder with the installed updater")
if(APPLE)
  set(_support_default "${KESTRIN_MACOS_SUPPORT_FOLDER}")
else()
  set(_support_default "/usr/lib/kestrin")
  # Build folders configured before the package moved out of /opt follow it.
  if(KESTRIN_SUPPORT_FOLDER STREQUAL "/opt/Library/Application Support")
    set(KESTRIN_SUPPORT_FOLDER "${_support_default}" CACHE STRING "${_support_help}" FORCE)
  endif()
endif()
set(KESTRIN_SUPPORT_FOLDER "${_support_default}" CACHE STRING "${_support_help}")

# The catalogue's signing keys: minisign public keys (the base64 line of each .pub file), separated
# by ";". With keys, a catalogue counts only with a fresh signature by one of them; a second key lets
# the maker move to a new one while copies with the old build are still in use. A setting that is
# given must name usable keys; only a setting left out altogether makes a development build, which
# takes the catalogue as fetched.
include(${CMAKE_CURRENT_LIST_DIR}/CataloguePublicKeys.cmake)
# Build folders configured before this rule hold the old empty default, which was never given.
get_property(_kestrin_keys_help CACHE KESTRIN_CATALOGUE_PUBLIC_KEYS PROPERTY HELPSTRING)
if(_kestrin_keys_help STREQUAL "Ed25519 public keys (base64, separated by ;) that sign the update catalogue; empty: unsigned"
   AND KESTRIN_CATALOGUE_PUBLIC_KEYS STREQUAL "")
  unset(KESTRIN_CATALOGUE_PUBLIC_KEYS CACHE)
endif()
if(DEFINED KESTRIN_CATALOGUE_PUBLIC_KEYS)
  kestrin_check_catalogue_public_keys("${KESTRIN_CATALOGUE_PUBLIC_KEYS}")
  set(KESTRIN_CATALOGUE_PUBLIC_KEYS "${KESTRIN_CATALOGUE_PUBLIC_KEYS}" CACHE STRING
      "minisign public keys (base64 lines of .pub files, separated by ;) that sign the update catalogue")
else()
  set(KESTRIN_CATALOGUE_PUBLIC_KEYS "")
  message(STATUS "KESTRIN_CATALOGUE_PUBLIC_KEYS not given: a development build that checks no catalogue signature")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)

# The generated header belongs to no room of the source tree: every target that reads a build
# setting links this.
add_library(kestrin_buildsettings INTERFACE)
target_include_directories(kestrin_buildsettings INTERFACE ${CMAKE_BINARY_DIR}/generated)
