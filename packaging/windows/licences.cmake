# The licences of what the Windows programs link statically, into the zip's
# licenses/ folder, and ЛИЦЕНЗИИ.txt, which lists them and says how the
# window can be linked with another Qt (the LGPL's terms).

# libpng, libjpeg-turbo, libzip, libdivsufsort: kept with the cross-built libraries
# (scripts/build-windows.sh).
if(IS_DIRECTORY "$ENV{C100PIC_WINDOWS_PREFIX}/share/licenses")
  install(DIRECTORY "$ENV{C100PIC_WINDOWS_PREFIX}/share/licenses/" DESTINATION licenses)
endif()
# zlib and the compiler's runtime: Debian's copyright files of their packages.
foreach(licence zlib:libz-mingw-w64-dev gcc-runtime:gcc-mingw-w64-x86-64-posix-runtime
                mingw-w64:mingw-w64-x86-64-dev)
  string(REPLACE ":" ";" licence "${licence}")
  list(GET licence 0 name)
  list(GET licence 1 package)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/${name})
  endif()
endforeach()

set(C100PIC_QT_DEBIAN_VERSION "")
if(TARGET c100pic)
  # Qt: its licence texts and Debian's copyright file, kept with the static
  # Qt (scripts/windows-qt.sh).
  set(qt_licences "${QT6_INSTALL_PREFIX}/share/licenses/qt6-base")
  if(EXISTS "${qt_licences}/debian-source-version")
    file(STRINGS "${qt_licences}/debian-source-version" C100PIC_QT_DEBIAN_VERSION LIMIT_COUNT 1)
  endif()
  install(DIRECTORY "${qt_licences}/" DESTINATION licenses/qt6-base PATTERN debian-source-version EXCLUDE)
endif()
set(C100PIC_QT_VERSION "${Qt6_VERSION}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/ЛИЦЕНЗИИ.txt.in" licences_text)
if(TARGET c100pic)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/ЛИЦЕНЗИИ-Qt.txt.in" qt_text)
  string(APPEND licences_text "${qt_text}")
endif()
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/ЛИЦЕНЗИИ.txt" CONTENT "${licences_text}" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/ЛИЦЕНЗИИ.txt" DESTINATION .)
