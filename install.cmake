# Installation: the two programs, their manual pages, the demo show with its picture, a
# desktop entry and an icon, in the usual places under the prefix given at install time
# (`cmake --install build --prefix P`, `make install PREFIX=P DESTDIR=D`).
include(GNUInstallDirs)

# The demo, the desktop entry, the AppStream entry and the manual pages name the installed
# paths. They are made at build time for the prefix the build was configured with; an
# installation under another prefix (`cmake --install build --prefix P`) makes its own copy
# first. DESTDIR is never part of the paths inside them.
set(INSTALL_STAGE ${CMAKE_BINARY_DIR}/install-stage)
set(STAGE_ARGS -DMAKE_DEMO=$<TARGET_FILE:make_demo> -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DBINDIR=${CMAKE_INSTALL_BINDIR} -DDATADIR=${CMAKE_INSTALL_DATADIR}
    -DVERSION=${PROJECT_VERSION})
file(GLOB STAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/pages/*.page
     ${CMAKE_SOURCE_DIR}/demo/*.in ${CMAKE_SOURCE_DIR}/man/*.1)
set(STAGED_FILES DEMO.ZOK DEMO.BMP presenter.desktop presenter.metainfo.xml presenter.1 chatter.1)
list(TRANSFORM STAGED_FILES PREPEND ${INSTALL_STAGE}/ OUTPUT_VARIABLE STAGED_PATHS)
add_custom_command(
    OUTPUT ${STAGED_PATHS}
    COMMAND ${CMAKE_COMMAND} ${STAGE_ARGS} -DSTAGE=${INSTALL_STAGE} -DPREFIX=${CMAKE_INSTALL_PREFIX}
            -P ${CMAKE_SOURCE_DIR}/cmake/StageInstall.cmake
    DEPENDS make_demo ${STAGE_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/StageInstall.cmake
    COMMENT "Making the installed demo, desktop entry and manual pages for ${CMAKE_INSTALL_PREFIX}"
    VERBATIM)
add_custom_target(install_stage ALL DEPENDS ${STAGED_PATHS})

# The files for another prefix are made before anything is copied: where they cannot be
# made, nothing is installed.
set(STAGE_ARGS_TEXT "")
foreach(arg ${STAGE_ARGS})
    string(APPEND STAGE_ARGS_TEXT " \"${arg}\"")
endforeach()
install(CODE "
    set(stage \"${INSTALL_STAGE}\")
    if(NOT CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\")
        set(stage \"${INSTALL_STAGE}-other\")
        execute_process(
            COMMAND \"${CMAKE_COMMAND}\" ${STAGE_ARGS_TEXT} \"-DSTAGE=\${stage}\"
                    \"-DPREFIX=\${CMAKE_INSTALL_PREFIX}\" -P \"${CMAKE_SOURCE_DIR}/cmake/StageInstall.cmake\"
            RESULT_VARIABLE stage_result)
        if(NOT stage_result EQUAL 0)
            message(FATAL_ERROR \"The installed files for \${CMAKE_INSTALL_PREFIX} could not be made.\")
        endif()
    endif()
")

install(TARGETS presenter chatter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules that presenter opens when it needs them (the window, the speaker, the
# terminal's pictures, the encoders of the exports that play), where it looks for them from
# its own folder.
install(TARGETS presenter-window presenter-sound presenter-pictures presenter-media
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/presenter)
install(FILES ${CMAKE_SOURCE_DIR}/demo/presenter.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES ${CMAKE_SOURCE_DIR}/demo/presenter-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME presenter.xml)

install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    file(INSTALL DESTINATION \"\${prefix}/${CMAKE_INSTALL_DATADIR}/presenter\" TYPE FILE
         FILES \"\${stage}/DEMO.ZOK\" \"\${stage}/DEMO.BMP\")
    file(INSTALL DESTINATION \"\${prefix}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
         FILES \"\${stage}/presenter.desktop\")
    file(INSTALL DESTINATION \"\${prefix}/${CMAKE_INSTALL_DATADIR}/metainfo\" TYPE FILE
         RENAME io.github.presenterkit.presenter.metainfo.xml FILES \"\${stage}/presenter.metainfo.xml\")
    file(INSTALL DESTINATION \"\${prefix}/${CMAKE_INSTALL_MANDIR}/man1\" TYPE FILE
         FILES \"\${stage}/presenter.1\" \"\${stage}/chatter.1\")
")

# The browser player (built by `make build` where em++ is there): the editor in the
# browser and the player that `--export show.html` puts a show into.
install(FILES ${CMAKE_BINARY_DIR}/web/presenter.html DESTINATION ${CMAKE_INSTALL_DATADIR}/presenter/web
        OPTIONAL)
