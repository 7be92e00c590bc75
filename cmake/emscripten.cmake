# Building the web page with Debian's Emscripten (package emscripten):
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake -DVB_SHIPPED_DATA=<a data set>
# Emscripten's own toolchain file, with its tools run as this machine needs: Debian's node searches no module folder
# of its own, and emcc's JavaScript steps need the modules Debian installs there (acorn).
set(VB_NODE_PATH /usr/share/nodejs CACHE PATH "Folder of the Node.js modules that emcc's JavaScript steps use")
# Programs of the build (the tests) run under node; its fetch would look for their .wasm files by URL.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING "Runs the build's programs" FORCE)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VB_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VB_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VB_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${VB_NODE_PATH})
