# Writes the files whose text names the installed paths (the demo show, the desktop entry,
# the manual pages, the AppStream entry) for one prefix into a stage folder. The demo names
# its picture beside it (so a copy of its folder keeps it) and the installed chatter.
#   cmake -DMAKE_DEMO=... -DSOURCE_DIR=... -DSTAGE=... -DPREFIX=... -DBINDIR=bin
#         -DDATADIR=share -DVERSION=1.5 -P StageInstall.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var MAKE_DEMO SOURCE_DIR STAGE PREFIX BINDIR DATADIR VERSION)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "StageInstall.cmake needs ${var}")
    endif()
endforeach()
set(demo_bin "${PREFIX}/${BINDIR}")
set(demo_data "${PREFIX}/${DATADIR}/presenter")
file(MAKE_DIRECTORY "${STAGE}")

# A page command's argument ends at the first blank: under a prefix with a blank the demo
# names chatter relative to its own folder, where the player looks for it (a copy of the
# demo's folder then no longer finds it).
set(demo_chatter "${demo_bin}/chatter")
if(demo_chatter MATCHES " ")
    file(RELATIVE_PATH demo_chatter "${demo_data}" "${demo_bin}/chatter")
    if(demo_chatter MATCHES " ")
        message(FATAL_ERROR "The demo cannot name chatter in ${demo_bin}: a page command's "
                            "name ends at a blank.")
    endif()
endif()

execute_process(
    COMMAND "${MAKE_DEMO}" "${SOURCE_DIR}/demo/pages" "${STAGE}/DEMO.ZOK" "${STAGE}/DEMO.BMP"
            DEMO.BMP "${demo_chatter}"
    RESULT_VARIABLE demo_result)
if(NOT demo_result EQUAL 0)
    message(FATAL_ERROR "The demo show for ${PREFIX} could not be made.")
endif()

configure_file("${SOURCE_DIR}/demo/presenter.desktop.in" "${STAGE}/presenter.desktop" @ONLY)
configure_file("${SOURCE_DIR}/demo/presenter.metainfo.xml.in" "${STAGE}/presenter.metainfo.xml"
               @ONLY)

# The manual pages name the real paths and the one version.
foreach(page presenter chatter)
    file(READ "${SOURCE_DIR}/man/${page}.1" text)
    string(REPLACE "PREFIX/share/" "${PREFIX}/${DATADIR}/" text "${text}")
    string(REPLACE "PREFIX/bin/" "${demo_bin}/" text "${text}")
    string(REPLACE "PREFIX" "${PREFIX}" text "${text}")
    string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
    string(REGEX REPLACE "\"(presenter|chatter) [0-9][0-9.]*\"" "\"\\1 ${VERSION}\"" text "${text}")
    file(WRITE "${STAGE}/${page}.1" "${text}")
endforeach()
