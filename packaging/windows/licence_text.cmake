# cmake -DCOPYRIGHT=file -DOUTPUT=file -P licence_text.cmake
# The licence texts shipped with the Windows program: the package's copyright
# texts without their machine-readable header, then the complete text of each
# licence they name by a Debian path, as UTF-8 with a byte-order mark and
# Windows line ends, which the installer's licence page and Notepad both read.
file(READ ${COPYRIGHT} text)
string(FIND "${text}" "\n\n" header_end)
string(SUBSTRING "${text}" ${header_end} -1 text)
string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" named "${text}")
list(REMOVE_DUPLICATES named)
set(appendix "")
foreach(path ${named})
  get_filename_component(name ${path} NAME)
  file(READ ${path} full)
  string(REPLACE "\"${path}\"" "the section ${name} below" text "${text}")
  string(REPLACE "the file '${path}'" "the section ${name} below" text "${text}")
  string(APPEND appendix "\n\n==== ${name} ====\n\n${full}")
endforeach()
set(text "星衡仪 ${VERSION}: licence terms / 许可条款\n${text}${appendix}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUTPUT} "${bom}${text}")
