# Writes the service worker of the web build from its template, named after the files it keeps: a build whose files
# differ has a new cache, which replaces the old one in the players' browsers.
#   cmake -DTEMPLATE=<sw.js.in> -DFOLDER=<the page's folder> -P service_worker.cmake
set(digests "")
foreach(file index.html page.js vollenbrak3d.js vollenbrak3d.wasm vollenbrak3d.data manifest.webmanifest)
  file(SHA256 ${FOLDER}/${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 VB_WEB_BUILD "${digests}")
string(SUBSTRING ${VB_WEB_BUILD} 0 16 VB_WEB_BUILD)
configure_file(${TEMPLATE} ${FOLDER}/sw.js @ONLY)
