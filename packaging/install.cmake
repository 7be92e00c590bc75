# Installation in the GNU layout with the games in their own folders (VB_INSTALL_GAMESDIR and VB_INSTALL_GAMEDATADIR,
# set in the top-level CMakeLists.txt), and the Debian package (CPack).
# The manual page and the Debian change log are installed compressed, as Debian wants them.
find_program(VB_GZIP gzip REQUIRED)
set(VB_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(VB_COMPRESSED)
foreach(name vollenbrak3d.6 changelog)
  add_custom_command(
    OUTPUT ${VB_PACKAGING_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${name} ${VB_PACKAGING_DIR}/${name}
    COMMAND ${VB_GZIP} -9 -n -f ${VB_PACKAGING_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${name}
    VERBATIM)
  list(APPEND VB_COMPRESSED ${VB_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(vbpackagingfiles ALL DEPENDS ${VB_COMPRESSED})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS vollenbrak3d RUNTIME DESTINATION ${VB_INSTALL_GAMESDIR})
install(FILES ${VB_DATA_FILES} DESTINATION ${VB_INSTALL_GAMEDATADIR})
install(FILES packaging/vollenbrak3d.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/io.github.vollenbrak3d.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
  install(FILES packaging/icons/vollenbrak3d-${size}.png RENAME vollenbrak3d.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${VB_PACKAGING_DIR}/vollenbrak3d.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${VB_PACKAGING_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in a build configured with the prefix /usr (scripts/package-deb).
set(CPACK_PACKAGE_NAME vollenbrak3d)
set(CPACK_PACKAGE_VENDOR "The Vollenbrak 3d developers")
set(CPACK_PACKAGE_CONTACT "The Vollenbrak 3d developers <vollenbrak3d@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://vollenbrak3d.github.io/)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL.so.1 itself, for GLX, so dpkg-shlibdeps cannot see that dependency.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[3D motorbike game: chase and shoot two enemy bikes in a dark forest
Vollenbrak 3d is a small full-screen 3D action game. You ride a motorbike
through an endless forest that fades into the dark, chasing two enemy bikes
and shooting them while steering between the trees. Each cleared zone brings
both enemies back among more trees.

Riding scores points by distance, each enemy shot scores 150 points, and a
crash into a tree at speed costs one of three lives. The best score is kept
from run to run. The game is played with the keyboard or the mouse.]=])
include(CPack)
