# The Windows release (`make windows-package`): an installer and a portable zip
#   build/windows/xinghengyi-<version>-setup-x64.exe
#   build/windows/xinghengyi-<version>-x64.zip
# both holding the same program and the third-party notices; the zip unpacks
# into a folder of its own.
if(NOT TARGET xinghengyi)
  return()
endif()
find_program(XHY_MAKENSIS makensis REQUIRED)

# Signing (tools/sign-windows.sh): the certificate and the time-stamp server
# are taken from the environment when the tree is configured; the password
# only from the environment of the build, never into the cache. Empty: not
# signed.
set(XHY_SIGN_PKCS12 "$ENV{XHY_SIGN_PKCS12}" CACHE FILEPATH
    "PKCS#12 file that signs the Windows program, uninstaller and installer; empty: not signed")
set(XHY_SIGN_TIMESTAMP "$ENV{XHY_SIGN_TIMESTAMP}" CACHE STRING
    "RFC 3161 time-stamp server for the signatures (optional)")

set(dir ${CMAKE_CURRENT_LIST_DIR})
set(stage ${CMAKE_BINARY_DIR}/package)
set(version ${PROJECT_VERSION})
set(setup ${CMAKE_BINARY_DIR}/xinghengyi-${version}-setup-x64.exe)
set(portable ${CMAKE_BINARY_DIR}/xinghengyi-${version}-x64.zip)
set(notices ${stage}/THIRD-PARTY-NOTICES.txt)
# The zip's one folder, named as the user sees the program.
set(portable_folder "星衡仪-${version}")

add_custom_command(
  OUTPUT ${notices}
  COMMAND ${CMAKE_COMMAND} -DNOTICES=${dir}/THIRD-PARTY-NOTICES.txt -DOUTPUT=${notices}
          -P ${dir}/notices.cmake
  DEPENDS ${dir}/THIRD-PARTY-NOTICES.txt ${dir}/notices.cmake
  VERBATIM)

# The order of the signatures: the program before it is packed, the
# uninstaller while makensis compiles the installer (!uninstfinalize), the
# installer when it is written (!finalize).
set(sign ${PROJECT_SOURCE_DIR}/tools/sign-windows.sh)
set(sign_env ${CMAKE_COMMAND} -E env "XHY_SIGN_PKCS12=${XHY_SIGN_PKCS12}"
             "XHY_SIGN_TIMESTAMP=${XHY_SIGN_TIMESTAMP}")
set(sign_depends ${sign})
if(XHY_SIGN_PKCS12)
  list(APPEND sign_depends ${XHY_SIGN_PKCS12})
endif()
add_custom_command(
  OUTPUT ${stage}/xinghengyi.exe
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:xinghengyi> ${stage}/xinghengyi.exe
  COMMAND ${sign_env} ${sign} ${stage}/xinghengyi.exe
  DEPENDS xinghengyi ${sign_depends}
  VERBATIM)

# What every installer of the program is built with; the version, the program
# and the output file are added.
set(XHY_NSIS_ARGS -V2 -INPUTCHARSET UTF8 -DPRODUCT_NAME=${XHY_PRODUCT_NAME}
    -DPUBLISHER=${XHY_PUBLISHER} -DCOPYRIGHT=${XHY_COPYRIGHT} -DNOTICES=${notices} -DICON=${PROJECT_SOURCE_DIR}/assets/program_icon.ico -DSIGN=${sign}
    -DART=${PROJECT_SOURCE_DIR}/assets)
if(XHY_PUBLISHER_URL)
  list(APPEND XHY_NSIS_ARGS -DPUBLISHER_URL=${XHY_PUBLISHER_URL})
endif()
file(GLOB art ${PROJECT_SOURCE_DIR}/assets/installer_*.bmp)
add_custom_command(
  OUTPUT ${setup}
  COMMAND ${sign_env} ${XHY_MAKENSIS} ${XHY_NSIS_ARGS} -DVERSION=${version}
          -DEXE=${stage}/xinghengyi.exe -DOUTFILE=${setup} ${dir}/installer.nsi
  DEPENDS ${dir}/installer.nsi ${stage}/xinghengyi.exe ${notices}
          ${PROJECT_SOURCE_DIR}/assets/program_icon.ico ${art} ${sign_depends}
  VERBATIM)

add_custom_command(
  OUTPUT ${portable}
  COMMAND /usr/bin/python3 ${dir}/portable_zip.py ${portable} ${portable_folder}
          ${stage}/xinghengyi.exe ${notices}
  DEPENDS ${stage}/xinghengyi.exe ${notices} ${dir}/portable_zip.py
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

# Installing and uninstalling over the running program under a window
# manager: the question comes first and in front (tests/windows_package).
add_test(NAME windows_installer_front
         COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows_package/front_test.py
                 ${setup} ${stage}/xinghengyi.exe)
set_tests_properties(windows_installer_front PROPERTIES TIMEOUT 300 LABELS "package;e2e")

# Signing with a throw-away certificate: every signature checked against it
# by osslsigncode (tests/windows_package).
add_test(NAME windows_signing
         COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows_package/signing_test.py
                 $<TARGET_FILE:xinghengyi> ${sign} ${dir}/installer.nsi ${XHY_MAKENSIS}
                 ${XHY_NSIS_ARGS})
set_tests_properties(windows_signing PROPERTIES TIMEOUT 300 LABELS "package")

# The program imports only what Windows 7 has (tests/windows_package); the
# probe, which imports newer names, shows that the check names them.
add_test(NAME windows_imports
         COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows_package/imports_test.py
                 ${CMAKE_OBJDUMP} $<TARGET_FILE:xinghengyi>)
add_executable(xhy_newer_imports_probe ${PROJECT_SOURCE_DIR}/tests/windows_package/newer_imports_probe.cpp)
target_link_libraries(xhy_newer_imports_probe PRIVATE user32 shcore)
add_test(NAME windows_imports_probe
         COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/windows_package/imports_test.py
                 ${CMAKE_OBJDUMP} $<TARGET_FILE:xhy_newer_imports_probe>)
set_tests_properties(windows_imports_probe PROPERTIES PASS_REGULAR_EXPRESSION
  "FAIL SHCORE\\.dll: a DLL[^\n]*\nFAIL USER32\\.dll: GetDpiForWindow is not on")
