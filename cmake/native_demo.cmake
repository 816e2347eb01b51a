# The demo folder of a cross build (Windows, the web page): tools/make_demo.cc
# is built again with the build machine's own compiler, since the cross
# compiler's programs do not run here. wad_native_demo(TARGET DIR) makes
# DIR/DEMO.WAD and DIR/DEMO.LST as part of ALL, under the target TARGET.
find_program(WAD_NATIVE_CXX NAMES c++ g++ REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/make_demo_native
  COMMAND ${WAD_NATIVE_CXX} -std=c++20 -O1 -o ${CMAKE_BINARY_DIR}/make_demo_native
          ${CMAKE_SOURCE_DIR}/tools/make_demo.cc
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_demo.cc
  VERBATIM)
function(wad_native_demo target dir)
  add_custom_command(
    OUTPUT ${dir}/DEMO.WAD ${dir}/DEMO.LST
    COMMAND ${CMAKE_BINARY_DIR}/make_demo_native ${dir}
    DEPENDS ${CMAKE_BINARY_DIR}/make_demo_native
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${dir}/DEMO.WAD)
endfunction()
