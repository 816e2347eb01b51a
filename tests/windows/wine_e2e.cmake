# The Linux build's end-to-end tests run the Windows program under Wine
# (WADEXTRACT_WINDOWS_PROGRAM, the .exe of the Windows build): the same test
# sources, with a test support built to start a launcher that runs the .exe
# in the Windows build's Wine prefix. wine_e2e_main.cc says which cases run.
set(WAD_WINE_LAUNCHER ${CMAKE_BINARY_DIR}/wadextract-wine)
file(CONFIGURE OUTPUT ${WAD_WINE_LAUNCHER} CONTENT
"#!/bin/sh
exec '${CMAKE_SOURCE_DIR}/cmake/wine-run.sh' '${WADEXTRACT_WINDOWS_PROGRAM}' \"$@\"
")
file(CHMOD ${WAD_WINE_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_library(wad_test_support_wine STATIC
            ${CMAKE_CURRENT_SOURCE_DIR}/support/run_tool.cc
            ${CMAKE_CURRENT_SOURCE_DIR}/support/pty_screen.cc)
target_link_libraries(wad_test_support_wine PUBLIC wad_test_fakes wad_host_posix
                      PkgConfig::VTERM util)
target_compile_definitions(wad_test_support_wine PUBLIC
  WADEXTRACT_BINARY="${WAD_WINE_LAUNCHER}" WADEXTRACT_UNDER_WINE)

file(GLOB e2e_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/*.cc)
add_executable(e2e_wine_tests ${e2e_sources}
               ${CMAKE_CURRENT_SOURCE_DIR}/windows/windows_e2e_test.cc
               ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_e2e_main.cc)
target_link_libraries(e2e_wine_tests PRIVATE wad_test_support_wine)
# The Windows build's helper of windows_e2e_test.cc, and how to run it.
get_filename_component(WAD_WINDOWS_BUILD ${WADEXTRACT_WINDOWS_PROGRAM} DIRECTORY)
target_compile_definitions(e2e_wine_tests PRIVATE
  WADEXTRACT_LINUX_BINARY="$<TARGET_FILE:wadextract>"
  WADEXTRACT_WINE_RUN="${CMAKE_SOURCE_DIR}/cmake/wine-run.sh"
  WADEXTRACT_HOLD_FILE="${WAD_WINDOWS_BUILD}/tests/windows/hold_file.exe")
gtest_discover_tests(e2e_wine_tests TEST_PREFIX wine. DISCOVERY_MODE PRE_TEST
                     PROPERTIES TIMEOUT 120
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
