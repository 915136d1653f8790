# What `cmake --install` puts where, and the Debian package CPack makes of
# it (`cpack -G DEB` in the build directory).
include(GNUInstallDirs)

# The user's guide in Russian and the pictures of the window it shows.
set(C100PIC_GUIDE "${PROJECT_SOURCE_DIR}/docs/РУКОВОДСТВО.md" ${PROJECT_SOURCE_DIR}/docs/page1.png
                  ${PROJECT_SOURCE_DIR}/docs/page2-replaced.png ${PROJECT_SOURCE_DIR}/docs/gallery.png
                  ${PROJECT_SOURCE_DIR}/docs/gallery-preview.png ${PROJECT_SOURCE_DIR}/docs/pack-apply.png
                  ${PROJECT_SOURCE_DIR}/docs/page3.png)

# Windows: one zip, c100pic-<version>-win64.zip (`cpack -G ZIP` in the
# cross build, see scripts/build-windows.sh), holding both programs and what
# to read, side by side, and the licences of what they link statically
# (c100pic-cli-<version>-win64.zip where the window is not built).
if(WIN32)
  install(TARGETS c100pic-cli RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                "${PROJECT_SOURCE_DIR}/packaging/windows/КАК-ЗАПУСТИТЬ.txt" DESTINATION .)
  install(FILES ${C100PIC_GUIDE} DESTINATION docs)
  include(${CMAKE_CURRENT_LIST_DIR}/windows/licences.cmake)
  if(TARGET c100pic)
    install(TARGETS c100pic RUNTIME DESTINATION .)
    set(CPACK_PACKAGE_NAME c100pic)
  else()
    set(CPACK_PACKAGE_NAME c100pic-cli)
  endif()
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

install(TARGETS c100pic-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/c100pic-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME c100pic-cli)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${C100PIC_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET c100pic)
  install(TARGETS c100pic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} BUNDLE DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/c100pic.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # The icon at each size, drawn by the build (see src/ui/app_icons_main.cpp).
  install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

set(CPACK_PACKAGE_NAME c100pic)
set(CPACK_PACKAGE_VENDOR "c100pic developers")
set(CPACK_PACKAGE_CONTACT "c100pic developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "c100pic takes a Samsung C100 firmware file apart into a work directory, shows every picture stored in it, "
       "replaces pictures from BMP, JPEG, PNG or C10 files and builds a new firmware file. The window is in "
       "Russian; c100pic-cli does the same jobs from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY c100pic)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the programs link (Qt 6, libjpeg-turbo, libpng, libc, ...)
# become the package's dependencies through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's layout was measured with Tahoma; Wine's fonts carry a
# compatible one. (Qt's own Russian texts are built into the window.)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
