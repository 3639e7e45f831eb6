# The Windows build (see windows-x64.cmake): GoogleTest from Debian's sources,
# the wine prefix as a test fixture, and which folders take part.

# The oldest Windows the program runs on is Windows 7 (the manifest lists 7
# to 11): the headers then declare only what Windows 7 has, so that a newer
# call made directly does not compile; the newer ones (the DPI calls) are
# looked up at run time. windows_imports checks the executable's imports.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# GoogleTest, built with this toolchain; it provides GTest::gtest and
# GTest::gtest_main as find_package(GTest) does on Linux.
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -Wno-error)
endforeach()

# The prefix and its X display are made once before the first test, and its
# wineserver and display stopped after the last; wine-run.sh also makes the
# prefix on demand, for a single test run by hand. xhy_add_test puts every
# test in this fixture; a test made with add_test itself names
# FIXTURES_REQUIRED xhy_wine and runs a program as ${XHY_WINE_RUN} PROGRAM.
set(XHY_WINE_RUN ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME wine_prefix_make COMMAND ${XHY_WINE_RUN} --start)
add_test(NAME wine_prefix_stop COMMAND ${XHY_WINE_RUN} --stop)
set_tests_properties(wine_prefix_make PROPERTIES FIXTURES_SETUP xhy_wine TIMEOUT 120)
set_tests_properties(wine_prefix_stop PROPERTIES FIXTURES_CLEANUP xhy_wine TIMEOUT 60)

# The folders that take part in the Windows build, relative to the source
# tree; every other folder is left out whole. Each one's CMakeLists.txt says
# what it builds there (its WIN32 blocks).
set(XHY_WINDOWS_FOLDERS
  calc decode assets window online app bench
  tests
  tests/support tests/calc tests/decode tests/window tests/online
  tests/e2e_windows tests/windows)

# xhy_windows_folder(DIR VAR): whether the folder DIR takes part in the Windows
# build (XHY_WINDOWS_FOLDERS).
function(xhy_windows_folder dir var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  if(folder IN_LIST XHY_WINDOWS_FOLDERS)
    set(${var} ON PARENT_SCOPE)
  else()
    set(${var} OFF PARENT_SCOPE)
  endif()
endfunction()

# What the program's version record and its installer say of them, the same
# in both (app/windows/xinghengyi.rc, packaging/windows/).
set(XHY_PUBLISHER "青岚算理工坊")
set(XHY_PRODUCT_NAME "T1.2星衡仪")
set(XHY_DESCRIPTION "星衡仪")
set(XHY_COPYRIGHT "© 2026 青岚算理工坊")
# The maker's web address, which Programs and Features shows as the support
# link; none unless the build is given one.
set(XHY_PUBLISHER_URL "" CACHE STRING "The maker's web address for the uninstall entry (optional)")

# zlib, libpng and libjpeg-turbo, static, built once from Debian's sources of
# the versions the Linux build links (tools/mingw-libs.sh caches them outside
# the tree); found by find_package as on Linux.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/mingw-libs.sh
                OUTPUT_VARIABLE XHY_MINGW_LIBS OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE mingw_libs_result)
if(NOT mingw_libs_result EQUAL 0 OR NOT EXISTS "${XHY_MINGW_LIBS}/.complete")
  message(FATAL_ERROR "tools/mingw-libs.sh failed (${mingw_libs_result})")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${XHY_MINGW_LIBS})
# A new build of them (other versions) is found afresh: the paths found before
# point into the old one.
if(NOT "${XHY_MINGW_LIBS_FOUND}" STREQUAL XHY_MINGW_LIBS)
  get_cmake_property(cached CACHE_VARIABLES)
  list(FILTER cached INCLUDE REGEX "^(PNG|JPEG|ZLIB)_")
  foreach(variable ${cached})
    unset(${variable} CACHE)
  endforeach()
endif()
set(XHY_MINGW_LIBS_FOUND ${XHY_MINGW_LIBS} CACHE INTERNAL "The picture libraries found last")

# The build machine's own tools (cmake/host/), built once for it: the
# folders that run one depend on xhy_host_tools and find it in
# XHY_HOST_TOOLS.
include(ExternalProject)
set(XHY_HOST_TOOLS ${CMAKE_BINARY_DIR}/host_tools)
ExternalProject_Add(xhy_host_tools
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/host
  BINARY_DIR ${XHY_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${XHY_HOST_TOOLS}/store_pixels)
