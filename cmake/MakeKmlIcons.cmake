# Draws the numbered placemark icons of the Google Earth export, "<OUT>/01.png" to
# "<OUT>/99.png": a red disc with the number in white. Run with -DOUT=<folder>
# -DCONVERT=<ImageMagick's convert>.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(_args -size 32x32 xc:none -fill "#c0392b" -stroke "#5a1a12" -strokewidth 1.5 -draw "circle 16,16 16,2"
  -write mpr:pin +delete -stroke none -fill white -font DejaVu-Sans-Bold -pointsize 13 -gravity center)
foreach(_n RANGE 1 99)
  if(_n LESS 10)
    set(_n "0${_n}")
  endif()
  list(APPEND _args mpr:pin -annotate +0+0 ${_n} -write "PNG32:${OUT}/${_n}.png" +delete)
endforeach()
execute_process(COMMAND ${CONVERT} ${_args} null: RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT EXISTS "${OUT}/99.png")
  message(FATAL_ERROR "The placemark icons could not be drawn: ${_err}")
endif()
