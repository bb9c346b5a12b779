# cmake -DSVG=... -DOUT=... -DRSVG=... [-DPNG2ICNS=...] [-DICONUTIL=...] -P MakeIcons.cmake
#
# The application icon, drawn from the project's own logo: the logo is wider than high, so each
# square picture centres it on a transparent page. Writes OUT/kestrin-N.png for every size a
# desktop entry or an .icns needs, OUT/kestrin.svg (the logo on a square page, for the desktop's
# scalable icon), and OUT/Kestrin.icns, made by png2icns (Debian's icnsutils) or, on a Mac without
# it, by iconutil from an .iconset folder.
foreach(var SVG OUT RSVG)
  if(NOT ${var})
    message(FATAL_ERROR "MakeIcons.cmake: ${var} is not set")
  endif()
endforeach()

# The logo's own proportions, read from its width and height attributes.
file(READ "${SVG}" svg LIMIT 4096)
if(NOT svg MATCHES "<svg[^>]* width=\"([0-9]+)\"[^>]* height=\"([0-9]+)\"")
  message(FATAL_ERROR "MakeIcons.cmake: ${SVG} states no width and height")
endif()
set(logo_w ${CMAKE_MATCH_1})
set(logo_h ${CMAKE_MATCH_2})

file(MAKE_DIRECTORY "${OUT}")
set(sizes 16 32 48 64 128 256 512 1024)
set(pngs)
foreach(size IN LISTS sizes)
  # The logo fills the width; its height keeps the proportions and it sits in the middle.
  math(EXPR h "${size} * ${logo_h} / ${logo_w}")
  math(EXPR top "(${size} - ${h}) / 2")
  set(png "${OUT}/kestrin-${size}.png")
  execute_process(COMMAND "${RSVG}" -w ${size} -h ${h} --page-width ${size} --page-height ${size}
                          --top ${top} -o "${png}" "${SVG}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "MakeIcons.cmake: rsvg-convert failed for ${size} px: ${rc}")
  endif()
  list(APPEND pngs "${png}")
endforeach()

# The scalable icon: the same drawing, its view box widened to a square around it.
if(NOT svg MATCHES "<svg[^>]* viewBox=\"0 0 ${logo_w} ${logo_h}\"")
  message(FATAL_ERROR "MakeIcons.cmake: ${SVG} has no view box of its own size, 0 0 ${logo_w} ${logo_h}")
endif()
math(EXPR margin_twice "${logo_w} - ${logo_h}")
math(EXPR margin "${margin_twice} / 2")
math(EXPR margin_half "${margin_twice} % 2")
if(margin_half)
  set(margin "${margin}.5")
endif()
file(READ "${SVG}" whole)
string(REGEX REPLACE "(<svg[^>]*) height=\"${logo_h}\"" "\\1 height=\"${logo_w}\"" whole "${whole}")
string(REGEX REPLACE "(<svg[^>]*) viewBox=\"0 0 ${logo_w} ${logo_h}\"" "\\1 viewBox=\"0 -${margin} ${logo_w} ${logo_w}\""
       whole "${whole}")
file(WRITE "${OUT}/kestrin.svg" "${whole}")

file(REMOVE "${OUT}/Kestrin.icns")
if(PNG2ICNS)
  # png2icns takes the sizes the icns format has a slot for: 16, 32, 48, 128, 256, 512 and 1024.
  list(FILTER pngs EXCLUDE REGEX "-64\\.png$")
  execute_process(COMMAND "${PNG2ICNS}" "${OUT}/Kestrin.icns" ${pngs} RESULT_VARIABLE rc OUTPUT_QUIET)
elseif(ICONUTIL)
  set(iconset "${OUT}/Kestrin.iconset")
  file(REMOVE_RECURSE "${iconset}")
  file(MAKE_DIRECTORY "${iconset}")
  foreach(size 16 32 128 256 512)
    math(EXPR double "${size} * 2")
    file(COPY_FILE "${OUT}/kestrin-${size}.png" "${iconset}/icon_${size}x${size}.png")
    file(COPY_FILE "${OUT}/kestrin-${double}.png" "${iconset}/icon_${size}x${size}@2x.png")
  endforeach()
  execute_process(COMMAND "${ICONUTIL}" -c icns -o "${OUT}/Kestrin.icns" "${iconset}" RESULT_VARIABLE rc)
else()
  message(FATAL_ERROR "MakeIcons.cmake: neither png2icns nor iconutil was found")
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}/Kestrin.icns")
  message(FATAL_ERROR "MakeIcons.cmake: the .icns could not be made: ${rc}")
endif()
