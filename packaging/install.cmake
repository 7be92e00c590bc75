# Where `cmake --install` puts the game: the executable in <prefix>/games, the data set in the installed data folder
# that the game looks in when neither the working folder nor its own folder holds one.
set(VB_INSTALL_GAMESDIR "games" CACHE STRING "Folder of the installed executable, relative to the install prefix")
install(TARGETS vollenbrak3d RUNTIME DESTINATION ${VB_INSTALL_GAMESDIR})
install(DIRECTORY ${VB_RUN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/games/vollenbrak3d
        FILES_MATCHING PATTERN "*.wfm" PATTERN "*.wav")
