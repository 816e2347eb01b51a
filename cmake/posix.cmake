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

# The manual page and the changelog go out compressed, as Debian's policy
# asks of a package; -n keeps the time of the build out of the bytes.
set(WAD_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
add_custom_command(
  OUTPUT ${WAD_PACKAGE_DOCS}/wadextract.1.gz ${WAD_PACKAGE_DOCS}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WAD_PACKAGE_DOCS}
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\""
          ${CMAKE_SOURCE_DIR}/doc/wadextract.1 ${WAD_PACKAGE_DOCS}/wadextract.1.gz
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\""
          ${CMAKE_SOURCE_DIR}/doc/debian/changelog ${WAD_PACKAGE_DOCS}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/wadextract.1 ${CMAKE_SOURCE_DIR}/doc/debian/changelog
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${WAD_PACKAGE_DOCS}/wadextract.1.gz)

install(TARGETS wadextract RUNTIME DESTINATION bin)
install(FILES ${WAD_PACKAGE_DOCS}/wadextract.1.gz DESTINATION share/man/man1)
install(FILES ${WAD_PACKAGE_DOCS}/changelog.gz doc/debian/copyright
        DESTINATION share/doc/wadextract)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wadextract)
set(CPACK_PACKAGE_CONTACT "wadextract maintainers <wadextract@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "copy the resources of a WAD file into separate files")
set(CPACK_PACKAGE_DESCRIPTION
    "wadextract copies the lumps of a Doom or Quake WAD file (IWAD, PWAD,
WAD2, WAD3) into separate files. With --unpack it writes every lump, raw,
into a folder of its own, with the list of them; with --list it writes
that list, which the tool's dialogue then replays. The dialogue itself
reproduces a classic PC text-mode program: three questions, a resource
data file of names, offsets and sizes, one output file per resource.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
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
