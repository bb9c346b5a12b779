# Every target of ours gets the same strict warnings. scripts/test builds with KESTRIN_WERROR, so a
# warning fails the build and the build stays clean rather than merely quiet.
option(KESTRIN_WERROR "Treat warnings as errors" OFF)

function(kestrin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           # Designated initialisers that leave members at their
                                           # defaults are intended.
                                           -Wno-missing-field-initializers)
  if(KESTRIN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
