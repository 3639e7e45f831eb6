# Installing the program as a desktop application, and its Debian package
# (`make package` -> build/xinghengyi_1.2.0_amd64.deb).
if(XHY_FUZZ OR XHY_TSAN)
  return()
endif()
include(GNUInstallDirs)

# The application id names the desktop entry, the metainfo and the icon; the
# program gives Qt the same name (app/desktop.h).
set(XHY_APP_ID cn.qinglan.xinghengyi)
set(XHY_PACKAGE_MAINTAINER "青岚算理工坊 <packaging@qinglan.example>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")
# The fonts that the window's faces map to; edit here when the face table changes.
set(XHY_FONT_PACKAGES fonts-noto-cjk fonts-arphic-ukai fonts-droid-fallback fonts-wqy-microhei
    fonts-morisawa-bizud-gothic fonts-arphic-gbsn00lp fonts-arphic-uming)
# What the package needs at run time that dpkg-shlibdeps cannot see in the
# binary: the platform plugins, the fonts, the browser opener, the
# certificates for HTTPS addresses, Qt's Chinese texts, and libcurl, which the
# program opens only at its first request.
set(XHY_RUNTIME_PACKAGES qt6-qpa-plugins ${XHY_FONT_PACKAGES} xdg-utils ca-certificates
    qt6-translations-l10n libcurl4)

set(dir ${CMAKE_CURRENT_LIST_DIR})
set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# The program parses pictures from the network: it and every library of ours
# linked into it are built with the checked string and memory functions, and
# its relocations are read-only after start.
function(xhy_harden target)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  if(imported OR type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_property(done GLOBAL PROPERTY xhy_hardened)
  if(target IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY xhy_hardened ${target})
  target_compile_definitions(${target} PRIVATE _FORTIFY_SOURCE=2)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      xhy_harden(${link})
    endif()
  endforeach()
endfunction()
xhy_harden(xinghengyi)
target_link_options(xinghengyi PRIVATE -Wl,-z,relro,-z,now)

install(TARGETS xinghengyi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped wherever it is installed, into the package as well.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
  --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/xinghengyi\"
  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${dir}/${XHY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${dir}/${XHY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${XHY_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/src/window_icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${XHY_APP_ID}.svg)

# The copyright file and the changelog name the maintainer; the changelog and
# the manual page go in compressed, without time stamps.
configure_file(${dir}/copyright ${out}/copyright @ONLY)
configure_file(${dir}/changelog ${out}/changelog @ONLY)
foreach(name changelog xinghengyi.1)
  if(name STREQUAL "changelog")
    set(source ${out}/changelog)
  else()
    set(source ${dir}/${name})
  endif()
  add_custom_command(OUTPUT ${out}/${name}.gz
                     COMMAND gzip -9 -n -c ${source} > ${out}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${out}/${name}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed})
install(FILES ${out}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${out}/xinghengyi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xinghengyi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "青岚算理工坊")
set(CPACK_PACKAGE_CONTACT "${XHY_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "support and pressure levels and fund-flow hints for stock traders")
set(CPACK_PACKAGE_DESCRIPTION [=[
星衡仪 (Xinghengyi) is one small, fixed-size window that stays above the
others, for retail stock traders who read figures off their trading software
and type them in by hand.
.
From the life line and the holding line it works out two high-sell and two
low-buy price levels. From the turnover rate, the tradable shares, the closing
price and the day's net inflow and block trades it shows a fund-flow hint.
Every 15 seconds it fetches a banner image from the maker's web server, and
two links open the maker's pages in the web browser.]=])
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XHY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${XHY_RUNTIME_PACKAGES}")
# Only for a Wayland session without XWayland, where the window loses its
# stay-on-top hint and its centring anyway.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# A Linux cross build (cmake/aarch64-linux-gnu.cmake) packages for its own
# architecture; dpkg-shlibdeps finds the libraries in the sysroot and reads
# their dependencies from the sysroot's gathered shlibs and symbols files.
if(XHY_LINUX_CROSS)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${XHY_DEB_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${XHY_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}
      ${XHY_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  # Read by cpack before it packages: dpkg-shlibdeps then reads the binary
  # with the architecture's objdump and its symbols files for that architecture.
  file(WRITE ${out}/cpack_cross.cmake "set(ENV{DEB_HOST_ARCH} ${XHY_DEB_ARCH})\n")
  set(CPACK_PROJECT_CONFIG_FILE ${out}/cpack_cross.cmake)
endif()
include(CPack)
