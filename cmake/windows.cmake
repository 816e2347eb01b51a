# The Windows program, cross-built with MinGW-w64 (cmake/windows-toolchain.cmake):
# build-windows/wadextract.exe, its zip (make package) and its tests, which
# run under Wine.
wad_layer(wad_host_windows host/windows wad_host_common)

add_executable(wadextract src/extract/main.cc)
target_link_libraries(wadextract PRIVATE wad_extract wad_host_windows)
# wmain: the command line in UTF-16.
target_link_options(wadextract PRIVATE -municode)

# The README and the manual as text with CR LF line ends, for Notepad.
set(WAD_TEXT_DIR ${CMAKE_BINARY_DIR}/text)
add_custom_command(
  OUTPUT ${WAD_TEXT_DIR}/README.txt ${WAD_TEXT_DIR}/wadextract.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WAD_TEXT_DIR}
  COMMAND sh -c "sed 's/$/\\r/' \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/README.md
          ${WAD_TEXT_DIR}/README.txt
  COMMAND sh -c "nroff -man -Tascii \"$0\" | col -bx | sed 's/$/\\r/' > \"$1\""
          ${CMAKE_SOURCE_DIR}/doc/wadextract.1 ${WAD_TEXT_DIR}/wadextract.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/wadextract.1
  VERBATIM)
add_custom_target(windows_text ALL DEPENDS ${WAD_TEXT_DIR}/README.txt)

install(TARGETS wadextract RUNTIME DESTINATION .)
install(FILES ${WAD_TEXT_DIR}/README.txt ${WAD_TEXT_DIR}/wadextract.txt
        DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME wadextract)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(WADEXTRACT_TESTS)
  enable_testing()
  add_subdirectory(tests/windows)
  # The console calls per key and per progress line (bench/console_calls.sh),
  # over the fakes of the host tests.
  add_executable(console_calls_bench bench/console_calls.cc)
  target_include_directories(console_calls_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(console_calls_bench PRIVATE wad_extract wad_host_windows)
  set_target_properties(console_calls_bench PROPERTIES
                        OUTPUT_NAME console_calls
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
