# cmake -DCOPYRIGHT=file -DOUTPUT=file -P licence_text.cmake
# The licence texts shipped with the Windows program: the copyright file, then
# the complete text of each licence it names by a Debian path, as UTF-8 with a
# byte-order mark and Windows line ends, which the installer's licence page
# and Notepad both read.
file(READ ${COPYRIGHT} text)
string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" named "${text}")
list(REMOVE_DUPLICATES named)
foreach(path ${named})
  get_filename_component(name ${path} NAME)
  file(READ ${path} full)
  string(APPEND text "\n\n==== ${name} ====\n\n${full}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUTPUT} "${bom}${text}")
