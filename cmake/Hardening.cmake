# Linux: the hardening that Debian builds its own packages with (dpkg-buildflags with
# hardening=+all), for every target of every build: the plain build that the tests run is the one
# that is packaged, so the tested code is the shipped code. hardening-check and lintian look for
# it in the packages (tests/package/test_packages.py).
#
# On Apple the compiler's defaults already protect the stack, and the hardened runtime comes with
# the signature (cmake/DeployBundle.cmake.in).
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# Position-independent executables, so that the address space layout can be randomised.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  # Indirect branch tracking and the shadow stack, where the processor has them. A program takes
  # them only when every object it is linked from has them, and Debian 12's C library start files
  # (Scrt1.o, crti.o, crtn.o) do not: our code carries them, the programs cannot yet, and the
  # package test runs hardening-check without that one item.
  add_compile_options(-fcf-protection)
endif()

# Checked variants of the C library's buffer functions. Level 3 checks what level 2 checks and also
# buffers whose size is known only at run time (the C library falls back to level 2 where the
# compiler cannot tell); Debian builds with it from trixie on. With level 2, kestrin-catalogue
# keeps no checked call at all. They need the optimiser, and the sanitizers check the same (and
# more) in their own way, so neither the Debug builds nor the sanitizer builds get them. Undefined
# first: some compilers define a level of their own.
if(NOT KESTRIN_SANITIZE AND NOT KESTRIN_FUZZ)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()

# Relocations read-only once loaded, and every symbol bound at start-up so that they can be.
add_link_options(LINKER:-z,relro LINKER:-z,now)
