# The Windows program, cross-built with MinGW-w64 (cmake/windows-toolchain.cmake):
# build-windows/wadextract.exe, its zip (make package) and its tests, which
# run under Wine.

# The file host opens names relative to a folder's handle, which only
# ntdll's calls do.
target_link_libraries(wad_host_windows PUBLIC ntdll)

# The zip's texts for Windows users (doc/windows/, kept with LF ends) with
# CR LF line ends and a UTF-8 byte-order mark, so that every Windows text
# viewer shows them right.
set(WAD_TEXT_DIR ${CMAKE_BINARY_DIR}/text)
set(WAD_TEXTS README.txt wadextract.txt)
set(WAD_TEXT_FILES)
foreach(text ${WAD_TEXTS})
  add_custom_command(
    OUTPUT ${WAD_TEXT_DIR}/${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WAD_TEXT_DIR}
    COMMAND sh -c "{ printf '\\357\\273\\277'; sed 's/$/\r/' \"$0\"; } > \"$1\""
            ${CMAKE_SOURCE_DIR}/doc/windows/${text} ${WAD_TEXT_DIR}/${text}
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/windows/${text}
    VERBATIM)
  list(APPEND WAD_TEXT_FILES ${WAD_TEXT_DIR}/${text})
endforeach()
add_custom_target(windows_text ALL DEPENDS ${WAD_TEXT_FILES})

# The demo files of the zip.
include(${CMAKE_SOURCE_DIR}/cmake/native_demo.cmake)
set(WAD_DEMO_DIR ${CMAKE_BINARY_DIR}/demo)
wad_native_demo(windows_demo ${WAD_DEMO_DIR})

install(TARGETS wadextract RUNTIME DESTINATION .)
install(FILES ${WAD_TEXT_FILES} ${WAD_DEMO_DIR}/DEMO.WAD ${WAD_DEMO_DIR}/DEMO.LST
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

# The Windows benchmarks' helper (bench/windows_many_files.sh runs it).
add_subdirectory(bench/windows)
