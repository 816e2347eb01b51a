# The program built for a web page (make web): build-web/wadextract.html,
# one file that holds the program, its page and its code, and the tests of
# the layers and of the page's host under node (tests/web/).

# The page's program: the module's code, with the WebAssembly in it, as a
# factory the page calls once per run (createWadExtract), so that every run
# starts from a fresh module. Asyncify lets the program's wait for a key
# give the browser its turn; the memory grows with the WAD it is given.
set(WAD_WEB_DIR ${CMAKE_SOURCE_DIR}/src/host/web)
set(WAD_WEB_MODULE_OPTIONS
  -sASYNCIFY -sASYNCIFY_IMPORTS=['wad_page_wait_input']
  -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=4GB
  -sFORCE_FILESYSTEM -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=['FS','callMain']
  "SHELL:--js-library ${WAD_WEB_DIR}/page_calls.js"
  "SHELL:--pre-js ${WAD_WEB_DIR}/memfs_fixes.js")
set_target_properties(wadextract PROPERTIES SUFFIX .js)
target_link_options(wadextract PRIVATE ${WAD_WEB_MODULE_OPTIONS}
  -sSINGLE_FILE -sMODULARIZE -sEXPORT_NAME=createWadExtract
  -sINVOKE_RUN=0 -sENVIRONMENT=web
  "SHELL:--pre-js ${WAD_WEB_DIR}/page/page_wasm.js"
  "SHELL:--post-js ${WAD_WEB_DIR}/page/page_run.js")
set_property(TARGET wadextract APPEND PROPERTY LINK_DEPENDS
  ${WAD_WEB_DIR}/page_calls.js ${WAD_WEB_DIR}/memfs_fixes.js ${WAD_WEB_DIR}/page/page_wasm.js
  ${WAD_WEB_DIR}/page/page_run.js)

# The page: its HTML with the styles, the page's scripts and the module
# written into it, so that it needs nothing beside it.
file(GLOB WAD_PAGE_SOURCES CONFIGURE_DEPENDS ${WAD_WEB_DIR}/page/*)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/wadextract.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/make_web_page.py
          ${WAD_WEB_DIR}/page/wadextract.html $<TARGET_FILE:wadextract>
          ${CMAKE_BINARY_DIR}/wadextract.html
  DEPENDS wadextract ${WAD_PAGE_SOURCES} ${CMAKE_SOURCE_DIR}/tools/make_web_page.py
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/wadextract.html)

# The demo folder, for the tests and a first try of the page.
include(${CMAKE_SOURCE_DIR}/cmake/native_demo.cmake)
wad_native_demo(demo ${CMAKE_BINARY_DIR}/demo)

if(WADEXTRACT_TESTS)
  enable_testing()
  add_subdirectory(tests/web)
endif()
