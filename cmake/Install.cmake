# The installed tree (`cmake --install <build> --prefix <dir>`):
#   <prefix>/share/nonogram/           the generated install folder (Resources/)
#   <prefix>/libexec/nonogram/nonogram the program
#   <prefix>/bin/nonogram              a launcher that starts the program from
#                                      the data folder, since the engine works
#                                      in "Resources" under the current directory
include(GNUInstallDirs)

set(KEV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/nonogram)
set(KEV_INSTALL_EXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/nonogram)

install(TARGETS nonogram RUNTIME DESTINATION ${KEV_INSTALL_EXEC_DIR})
install(DIRECTORY ${KEV_GAME_DIR}/ DESTINATION ${KEV_INSTALL_DATA_DIR}
        PATTERN .assetgen-stamp EXCLUDE)

# Paths relative to each other, so that the tree may be installed under any
# prefix and moved afterwards.
file(RELATIVE_PATH KEV_LAUNCH_DATA_FROM_BIN
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KEV_INSTALL_DATA_DIR})
file(RELATIVE_PATH KEV_LAUNCH_EXEC_FROM_DATA
     ${CMAKE_INSTALL_PREFIX}/${KEV_INSTALL_DATA_DIR} ${CMAKE_INSTALL_PREFIX}/${KEV_INSTALL_EXEC_DIR}/nonogram)
configure_file(${CMAKE_SOURCE_DIR}/app/nonogram-launcher.sh.in
               ${CMAKE_BINARY_DIR}/app/nonogram-launcher.sh @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/app/nonogram-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME nonogram)
