# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, which std::thread
# and Qt need). scripts/windows/toolchain copies this file into the toolchain's prefix and
# builds Qt with that copy: Qt's installed qt.toolchain.cmake records its path, so it must
# outlive the checkout it came from.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRESVIA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRESVIA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRESVIA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TRESVIA_MINGW_TRIPLET}-windres)

# The copy lives in <prefix>/share/cmake; libraries installed in the prefix are found before
# the mingw sysroot's own.
get_filename_component(TRESVIA_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${TRESVIA_WINDOWS_PREFIX}" /usr/${TRESVIA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows programs run here through Wine (tests under ctest, the demo).
find_program(TRESVIA_WINE NAMES wine wine64 PATHS /usr/lib/wine)
if(TRESVIA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TRESVIA_WINE}")
endif()
