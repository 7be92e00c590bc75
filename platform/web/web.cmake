# The game as a web page: the program compiled to WebAssembly by Emscripten, with its data set packed beside it, and
# the page around it (platform/web/page/). Everything a server needs lands in ${VB_WEB_DIR}.
set(VB_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(VB_WEB_PAGE ${CMAKE_SOURCE_DIR}/platform/web/page)

add_executable(vollenbrak3d shell/main.cpp)
vb_use_platform(vollenbrak3d vbplatform_web)
target_link_libraries(vollenbrak3d PRIVATE vbshell)
set_target_properties(vollenbrak3d PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VB_WEB_DIR} SUFFIX .js)
add_dependencies(vollenbrak3d vbdata)

# The data set, packed into vollenbrak3d.data and mounted at /data before the program starts.
set(packed)
foreach(file ${VB_DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND packed "SHELL:--preload-file ${file}@/data/${name}")
endforeach()
set_property(TARGET vollenbrak3d APPEND PROPERTY LINK_DEPENDS ${VB_DATA_FILES})
# ASYNCIFY lets the game's one loop give the browser its turn at each sleep, wait and buffer swap. The program
# ends when its main returns, running its exit routines; the page hears of it through onExit. The saves live in
# IndexedDB (IDBFS); the page mounts them and fills the demo folder before main runs.
target_link_options(vollenbrak3d PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]" ${packed})

# The page: its files copied beside the program, the icons of the desktop packages, and the service worker named
# after what it keeps.
set(page_files index.html page.js manifest.webmanifest)
set(page_outputs)
foreach(file ${page_files})
  add_custom_command(OUTPUT ${VB_WEB_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${VB_WEB_PAGE}/${file} ${VB_WEB_DIR}/${file}
    DEPENDS ${VB_WEB_PAGE}/${file})
  list(APPEND page_outputs ${VB_WEB_DIR}/${file})
endforeach()
foreach(size 64 128 256)
  add_custom_command(OUTPUT ${VB_WEB_DIR}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/icons/vollenbrak3d-${size}.png
            ${VB_WEB_DIR}/icon-${size}.png
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/vollenbrak3d-${size}.png)
  list(APPEND page_outputs ${VB_WEB_DIR}/icon-${size}.png)
endforeach()
add_custom_command(OUTPUT ${VB_WEB_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${VB_WEB_PAGE}/sw.js.in -DFOLDER=${VB_WEB_DIR}
          -P ${CMAKE_SOURCE_DIR}/platform/web/service_worker.cmake
  DEPENDS ${VB_WEB_PAGE}/sw.js.in ${page_outputs} vollenbrak3d ${CMAKE_SOURCE_DIR}/platform/web/service_worker.cmake)
add_custom_target(vbweb ALL DEPENDS ${page_outputs} ${VB_WEB_DIR}/sw.js)
