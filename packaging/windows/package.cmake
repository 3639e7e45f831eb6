# The Windows release (`make windows-package`): an installer and a portable zip
#   build/windows/xinghengyi-<version>-setup-x64.exe
#   build/windows/xinghengyi-<version>-x64.zip
# both holding the same signed program and its licence texts.
if(NOT TARGET xinghengyi)
  return()
endif()
find_program(XHY_MAKENSIS makensis REQUIRED)

set(XHY_SIGN_COMMAND "$ENV{XHY_SIGN_COMMAND}" CACHE STRING
    "Command that signs a Windows executable in place, given its path; empty: not signed")

set(dir ${CMAKE_CURRENT_LIST_DIR})
set(stage ${CMAKE_BINARY_DIR}/package)
set(version ${PROJECT_VERSION})
set(setup ${CMAKE_BINARY_DIR}/xinghengyi-${version}-setup-x64.exe)
set(portable ${CMAKE_BINARY_DIR}/xinghengyi-${version}-x64.zip)
set(licence ${stage}/LICENSE.txt)

# The licence texts: the package's copyright file, then the full texts of the
# licences that it only names.
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${stage}/copyright @ONLY)
add_custom_command(
  OUTPUT ${licence}
  COMMAND ${CMAKE_COMMAND} -DCOPYRIGHT=${stage}/copyright -DOUTPUT=${licence} -DVERSION=${version}
          -P ${dir}/licence_text.cmake
  DEPENDS ${stage}/copyright ${dir}/licence_text.cmake
  VERBATIM)

set(sign ${PROJECT_SOURCE_DIR}/tools/sign-windows.sh)
add_custom_command(
  OUTPUT ${stage}/xinghengyi.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:xinghengyi> ${stage}/xinghengyi.exe
  COMMAND ${CMAKE_COMMAND} -E env "XHY_SIGN_COMMAND=${XHY_SIGN_COMMAND}" ${sign}
          ${stage}/xinghengyi.exe
  DEPENDS xinghengyi ${sign}
  VERBATIM)

# What every installer of the program is built with; the version, the program
# and the output file are added.
set(XHY_NSIS_ARGS -V2 -INPUTCHARSET UTF8 -DPRODUCT_NAME=${XHY_PRODUCT_NAME}
    -DPUBLISHER=${XHY_PUBLISHER} -DCOPYRIGHT=${XHY_COPYRIGHT} -DLICENSE=${licence} -DICON=${PROJECT_SOURCE_DIR}/assets/program_icon.ico)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${XHY_MAKENSIS} ${XHY_NSIS_ARGS} -DVERSION=${version} -DEXE=${stage}/xinghengyi.exe
          -DOUTFILE=${setup}
          ${dir}/installer.nsi
  COMMAND ${CMAKE_COMMAND} -E env "XHY_SIGN_COMMAND=${XHY_SIGN_COMMAND}" ${sign} ${setup}
  DEPENDS ${dir}/installer.nsi ${stage}/xinghengyi.exe ${licence}
          ${PROJECT_SOURCE_DIR}/assets/program_icon.ico ${sign}
  VERBATIM)

add_custom_command(
  OUTPUT ${portable}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${portable}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${portable} --format=zip xinghengyi.exe LICENSE.txt
  WORKING_DIRECTORY ${stage}
  DEPENDS ${stage}/xinghengyi.exe ${licence}
  VERBATIM)

add_custom_target(windows_package ALL DEPENDS ${setup} ${portable})

# The release under wine: install, upgrade, uninstall and the portable zip
# (tests/windows_package). It builds the earlier version's installer itself,
# with the same script and defines.
add_test(NAME windows_package
         COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows_package/package_test.py
                 ${setup} ${portable} ${CMAKE_RC_COMPILER} ${dir}/installer.nsi ${XHY_MAKENSIS}
                 ${XHY_NSIS_ARGS})
set_tests_properties(windows_package PROPERTIES TIMEOUT 300 LABELS "package;e2e")
