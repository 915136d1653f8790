# Installs the build into a fresh prefix and runs what was installed:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DVERSION=... -DWITH_WINDOW=0|1 -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

execute_process(COMMAND "${PREFIX}/bin/c100pic-cli" --version RESULT_VARIABLE status OUTPUT_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "c100pic-cli ${VERSION}\n")
  message(FATAL_ERROR "installed c100pic-cli --version: status ${status}, output '${output}'")
endif()

set(expected share/bash-completion/completions/c100pic-cli share/doc/c100pic/README.md share/doc/c100pic/LICENSE
             share/doc/c100pic/CHANGELOG.md share/doc/c100pic/РУКОВОДСТВО.md share/doc/c100pic/page1.png)
if(WITH_WINDOW)
  list(APPEND expected bin/c100pic share/applications/c100pic.desktop)
  foreach(size 16 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/c100pic.png)
  endforeach()
endif()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
