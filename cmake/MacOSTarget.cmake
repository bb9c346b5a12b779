# The lowest macOS the program can run on is the lowest the Qt it is built with supports (Qt's
# "Qt for macOS" page, Supported Configurations): Qt 6.0 to 6.4 run on macOS 10.14 and later, Qt 6.5
# to 6.7 on 11, Qt 6.8 and 6.9 on 12, later Qt on 13. KESTRIN_MACOS_FLOOR is that floor; on Apple
# the deployment target defaults to it, may be raised, and may not go below it. The bundle's
# LSMinimumSystemVersion is the deployment target (on Linux, the floor).
if(Qt6_VERSION VERSION_LESS 6.5)
  set(KESTRIN_MACOS_FLOOR "10.14")
elseif(Qt6_VERSION VERSION_LESS 6.8)
  set(KESTRIN_MACOS_FLOOR "11.0")
elseif(Qt6_VERSION VERSION_LESS 6.10)
  set(KESTRIN_MACOS_FLOOR "12.0")
else()
  set(KESTRIN_MACOS_FLOOR "13.0")
endif()

if(APPLE)
  if(NOT CMAKE_OSX_DEPLOYMENT_TARGET)
    set(CMAKE_OSX_DEPLOYMENT_TARGET "${KESTRIN_MACOS_FLOOR}" CACHE STRING
        "Lowest macOS the build runs on (default: the floor of the Qt it is built with)" FORCE)
  elseif(CMAKE_OSX_DEPLOYMENT_TARGET VERSION_LESS KESTRIN_MACOS_FLOOR)
    message(FATAL_ERROR "Qt ${Qt6_VERSION} runs on macOS ${KESTRIN_MACOS_FLOOR} and later; "
                        "CMAKE_OSX_DEPLOYMENT_TARGET=${CMAKE_OSX_DEPLOYMENT_TARGET} promises more than it can keep")
  endif()
  set(KESTRIN_MACOS_FLOOR "${CMAKE_OSX_DEPLOYMENT_TARGET}")
endif()
