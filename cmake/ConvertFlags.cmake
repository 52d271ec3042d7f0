# Converts the country flags (PNG files named after lower-case country codes) into the BMP
# files the results tree shows: "<OUT>/<CODE>.bmp", the country code in capitals as the
# place search reports it. Run with -DSRC=<folder of the PNG files> -DOUT=<flags folder>
# -DCONVERT=<ImageMagick's convert>.
file(GLOB _flags "${SRC}/??.png")
if(NOT _flags)
  message(FATAL_ERROR "No country flags in ${SRC}")
endif()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
set(_args)
foreach(_f ${_flags})
  get_filename_component(_code ${_f} NAME_WE)
  string(TOUPPER ${_code} _code)
  list(APPEND _args "${_f}" -alpha off -write "BMP3:${OUT}/${_code}.bmp" +delete)
endforeach()
# One process for all flags; the last "+delete" leaves nothing for the output "null:".
execute_process(COMMAND ${CONVERT} ${_args} null: RESULT_VARIABLE _rc ERROR_VARIABLE _err)
file(GLOB _written "${OUT}/*.bmp")
list(LENGTH _flags _n)
list(LENGTH _written _m)
if(NOT _n EQUAL _m)
  message(FATAL_ERROR "Converted ${_m} of ${_n} flags: ${_err}")
endif()
