# Makes the Debian package with CPack and checks its name, its files and
# that its dependencies name the libraries the programs link:
#   cmake -DBUILD_DIR=... -DOUT=... -DVERSION=... -P deb_package_test.cmake
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed:\n${log}")
endif()
file(GLOB packages "${OUT}/c100pic_${VERSION}*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one c100pic_${VERSION}_<arch>.deb in ${OUT}, found: ${packages}")
endif()

execute_process(COMMAND dpkg-deb --field ${packages} Depends OUTPUT_VARIABLE depends)
foreach(library libqt6widgets6 libqt6gui6 libjpeg62-turbo libpng16-16 libdivsufsort3 libc6)
  if(NOT depends MATCHES "${library}")
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --contents ${packages} OUTPUT_VARIABLE contents)
foreach(file usr/bin/c100pic-cli usr/bin/c100pic usr/share/applications/c100pic.desktop
             usr/share/bash-completion/completions/c100pic-cli usr/share/icons/hicolor/48x48/apps/c100pic.png)
  if(NOT contents MATCHES "${file}")
    message(FATAL_ERROR "the package lacks ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
