# Writes a style file with the placeholder @ICON_FOLDER@ replaced by the address of the
# installed placemark icons. Run with -DIN=<file> -DOUT=<file> -DICONS=<address>.
file(READ "${IN}" _text)
string(REPLACE "@ICON_FOLDER@" "${ICONS}" _text "${_text}")
get_filename_component(_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${_dir}")
file(WRITE "${OUT}" "${_text}")
