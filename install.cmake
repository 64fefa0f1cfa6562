# Installation: the two programs, their manual pages, the demo show with its picture, a
# desktop entry and an icon, in the usual places under the prefix given at install time
# (`cmake --install build --prefix P`, `make install PREFIX=P DESTDIR=D`).
include(GNUInstallDirs)

install(TARGETS presenter chatter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/man/presenter.1 ${CMAKE_SOURCE_DIR}/man/chatter.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/demo/presenter.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The installed demo names its picture relative to its own folder (so a copy of the folder
# keeps it) and the installed chatter by its absolute path; the prefix is known only now,
# at install time: make_demo writes the installed copy into the build folder, and the files
# are installed from there (DESTDIR is not part of the paths inside them).
set(DEMO_INSTALL_STAGE ${CMAKE_BINARY_DIR}/demo-install)
install(CODE "
    set(demo_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"${DEMO_INSTALL_STAGE}\")
    execute_process(
        COMMAND \"$<TARGET_FILE:make_demo>\" \"${CMAKE_SOURCE_DIR}/demo/pages\"
                \"${DEMO_INSTALL_STAGE}/DEMO.ZOK\" \"${DEMO_INSTALL_STAGE}/DEMO.BMP\"
                DEMO.BMP \"\${demo_bin}/chatter\"
        RESULT_VARIABLE demo_result)
    if(NOT demo_result EQUAL 0)
        message(FATAL_ERROR \"The demo show for \${CMAKE_INSTALL_PREFIX} could not be made.\")
    endif()
    configure_file(\"${CMAKE_SOURCE_DIR}/demo/presenter.desktop.in\"
                   \"${DEMO_INSTALL_STAGE}/presenter.desktop\" @ONLY)
")
install(FILES ${DEMO_INSTALL_STAGE}/DEMO.ZOK ${DEMO_INSTALL_STAGE}/DEMO.BMP
        DESTINATION ${CMAKE_INSTALL_DATADIR}/presenter)
install(FILES ${DEMO_INSTALL_STAGE}/presenter.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
