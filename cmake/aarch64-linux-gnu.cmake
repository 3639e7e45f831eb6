# Cross build for arm64 Linux: Debian's aarch64-linux-gnu compilers against a
# sysroot of Debian's arm64 packages (tools/arm64-sysroot.sh), Qt's build
# tools from the host, and the arm64 programs run under qemu's user mode.
#
#   cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#         -DXHY_SYSROOT=$(tools/arm64-sysroot.sh)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

if(NOT XHY_SYSROOT AND DEFINED ENV{XHY_SYSROOT})
  set(XHY_SYSROOT $ENV{XHY_SYSROOT})
endif()
if(NOT XHY_SYSROOT OR NOT EXISTS "${XHY_SYSROOT}/.complete")
  message(FATAL_ERROR "XHY_SYSROOT must name a sysroot made by tools/arm64-sysroot.sh (${XHY_SYSROOT})")
endif()
# The compiler checks run in their own projects: they get the sysroot too.
set(ENV{XHY_SYSROOT} "${XHY_SYSROOT}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES XHY_SYSROOT)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT "${XHY_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${XHY_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${XHY_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${XHY_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${XHY_SYSROOT}/usr/share/pkgconfig")

# moc, rcc and uic come from the host's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Tests and build steps that run an arm64 program go through qemu, which
# finds the loader and the libraries in the sysroot.
find_program(XHY_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${XHY_QEMU_AARCH64};-L;${XHY_SYSROOT}")

# A Linux build for another processor (the build's arm64 stage), and the
# Debian architecture of its package.
set(XHY_LINUX_CROSS ON)
set(XHY_DEB_ARCH arm64)
