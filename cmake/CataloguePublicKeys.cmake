# libsodium, which the catalogue's signature check is built on, and the check of the build setting
# KESTRIN_CATALOGUE_PUBLIC_KEYS with it: a key the program could not use would silently refuse
# every catalogue, and a key of small order would accept forged ones. So the setting is checked
# here, with the same library the program uses, and configure stops on anything wrong.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)

# kestrin_check_catalogue_public_keys(SETTING): stops with an error unless SETTING names one or
# more minisign public keys (base64 lines of .pub files, separated by ";"), each a valid Ed25519
# point. Prints the key ids.
function(kestrin_check_catalogue_public_keys setting)
  set(keys)
  foreach(key IN LISTS setting)
    string(STRIP "${key}" key)
    if(NOT key STREQUAL "")
      list(APPEND keys "${key}")
    endif()
  endforeach()
  if(NOT keys)
    message(FATAL_ERROR "KESTRIN_CATALOGUE_PUBLIC_KEYS=\"${setting}\" names no key. Give the maker's minisign "
                        "public keys (the second line of each .pub file, separated by ;), or leave the setting out "
                        "altogether (-U KESTRIN_CATALOGUE_PUBLIC_KEYS) for a development build that checks nothing.")
  endif()
  if(CMAKE_CROSSCOMPILING)
    # The checker cannot run here; the program refuses an unusable key at run time all the same.
    foreach(key IN LISTS keys)
      string(LENGTH "${key}" length)
      if(NOT key MATCHES "^RW[A-Za-z0-9+/]+$" OR NOT length EQUAL 56)
        message(FATAL_ERROR "KESTRIN_CATALOGUE_PUBLIC_KEYS: \"${key}\" is no minisign public key")
      endif()
    endforeach()
    message(WARNING "KESTRIN_CATALOGUE_PUBLIC_KEYS: cross-compiling, so the keys' points were not checked")
    return()
  endif()
  # Built for the machine that configures, whatever the target architectures.
  try_run(key_check_ran key_check_built ${CMAKE_BINARY_DIR}/CMakeFiles/kestrin-key-check
          ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckCataloguePublicKeys.cpp
          CMAKE_FLAGS -DCMAKE_OSX_ARCHITECTURES=
          LINK_LIBRARIES PkgConfig::SODIUM
          COMPILE_OUTPUT_VARIABLE key_check_compile_output
          RUN_OUTPUT_VARIABLE key_check_output
          ARGS ${keys})
  if(NOT key_check_built)
    message(FATAL_ERROR "The check of KESTRIN_CATALOGUE_PUBLIC_KEYS could not be built:\n${key_check_compile_output}")
  endif()
  string(STRIP "${key_check_output}" key_check_output)
  if(NOT key_check_ran EQUAL 0)
    message(FATAL_ERROR "KESTRIN_CATALOGUE_PUBLIC_KEYS: ${key_check_output}")
  endif()
  string(REPLACE "\n" ", " key_check_output "${key_check_output}")
  message(STATUS "Catalogue signing keys: ${key_check_output}")
endfunction()
