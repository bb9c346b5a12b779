# Two builds of one commit make the same bytes, wherever their folders are and whenever they run
# (tests/package/test_packages.py compares two builds' packages):
# - No folder of the build machine in what is compiled (debug information, __FILE__): the source
#   folder reads as ".", the build folder as "build". The build folder is named last because it may
#   lie inside the source folder, and the last matching map is the one applied.
# - One date for every date written into what is built (the changelog, the AppStream release, the
#   man pages): KESTRIN_SOURCE_DATE_EPOCH, from SOURCE_DATE_EPOCH when the environment gives it (as
#   scripts/package does), else the date of the last commit. It is read at every configure. Qt's
#   resource compiler, which records each file's date, reads SOURCE_DATE_EPOCH while building:
#   the scripts' builds set it (kestrin_build in scripts/lib.sh, scripts/package).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(KESTRIN_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE KESTRIN_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT KESTRIN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    # No history to date it by (a source archive): today, said aloud since it makes builds differ.
    string(TIMESTAMP KESTRIN_SOURCE_DATE_EPOCH "%s" UTC)
    message(STATUS "No SOURCE_DATE_EPOCH and no git history: dating this build ${KESTRIN_SOURCE_DATE_EPOCH}")
  endif()
endif()
