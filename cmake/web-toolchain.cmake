# Builds the program for a web page with Debian's emscripten, and runs what
# it builds (the test programs) under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# The program raises its failures as C++ exceptions; emscripten catches none
# unless told so, in every object and at the link.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
