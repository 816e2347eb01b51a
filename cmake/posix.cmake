# The program built for a POSIX system: the portable form of its host, the
# demo folder, the Debian package, the benchmarks, the fuzz targets and the
# tests.
# --help names the page of the source tree when the program is not installed.
target_compile_definitions(wad_host_posix PRIVATE
  WADEXTRACT_MANUAL_SOURCE="${CMAKE_SOURCE_DIR}/doc/wadextract.1")
if(WADEXTRACT_PORTABLE)
  target_compile_definitions(wad_host_posix PUBLIC WADEXTRACT_PORTABLE=1)
  target_compile_definitions(wad_host_posix_files PUBLIC WADEXTRACT_PORTABLE=1)
endif()

# The demo folder a newcomer extracts from (make run).
add_executable(make_demo tools/make_demo.cc)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/demo/DEMO.WAD ${CMAKE_BINARY_DIR}/demo/DEMO.LST
  COMMAND make_demo ${CMAKE_BINARY_DIR}/demo
  DEPENDS make_demo)
add_custom_target(demo ALL DEPENDS ${CMAKE_BINARY_DIR}/demo/DEMO.WAD)

install(TARGETS wadextract RUNTIME DESTINATION bin)
install(FILES doc/wadextract.1 DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wadextract)
set(CPACK_PACKAGE_CONTACT "wadextract maintainers <wadextract@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy the resources of a WAD file into separate files")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

add_subdirectory(bench)

if(WADEXTRACT_FUZZ)
  add_subdirectory(fuzz)
endif()
if(WADEXTRACT_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()
