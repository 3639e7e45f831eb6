# cmake -DNOTICES=file -DOUTPUT=file -P notices.cmake
# The third-party notices as the Windows user reads them: the long licence
# texts the file names by a line "@INSERT path@" put in from the system's
# common licences, then UTF-8 with a byte-order mark and Windows line ends,
# which Notepad reads on every Windows.
file(READ ${NOTICES} text)
string(REGEX MATCHALL "@INSERT [^@]+@" markers "${text}")
foreach(marker ${markers})
  string(REGEX REPLACE "^@INSERT ([^@]+)@$" "\\1" path "${marker}")
  file(READ ${path} full)
  string(STRIP "${full}" full)
  string(REPLACE "${marker}" "${full}" text "${text}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${OUTPUT} "${bom}${text}")
