# The browser build (em++ from Debian's emscripten): the same sources as the program, the
# web backend instead of the window and the terminal, and one HTML file with everything in
# it: build/web/presenter.html, the editor as it is and the player of every exported show.
set(WEB_OUT ${PRESENTER_WEB_OUT})
if(NOT WEB_OUT)
    set(WEB_OUT ${CMAKE_BINARY_DIR}/out)
endif()

file(GLOB WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/platform/dos/*.cpp)
# Linux alone: /proc and statvfs, the terminal's line console, the modules beside the
# program, the speaker of the window and the terminal and the system log (the browser has
# its own, platform/web).
list(REMOVE_ITEM WEB_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/HostResources.cpp
     ${CMAKE_SOURCE_DIR}/platform/LineConsole.cpp ${CMAKE_SOURCE_DIR}/platform/Modules.cpp
     ${CMAKE_SOURCE_DIR}/platform/SpeakerOnDemand.cpp ${CMAKE_SOURCE_DIR}/platform/Syslog.cpp)
file(GLOB WEB_BACKEND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
file(GLOB WEB_RASTER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/raster/*.cpp)
list(REMOVE_ITEM WEB_RASTER_SOURCES ${CMAKE_SOURCE_DIR}/platform/raster/FontFile.cpp)
file(GLOB WEB_PARTS_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/state/*.cpp ${CMAKE_SOURCE_DIR}/formats/*.cpp ${CMAKE_SOURCE_DIR}/core/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp ${CMAKE_SOURCE_DIR}/editor/*.cpp ${CMAKE_SOURCE_DIR}/project/*.cpp
    ${CMAKE_SOURCE_DIR}/runner/*.cpp)
# No libpng in the browser: PNG files through the browser's own encoder (formats/web).
list(REMOVE_ITEM WEB_PARTS_SOURCES ${CMAKE_SOURCE_DIR}/formats/PngEncode.cpp)
list(APPEND WEB_PARTS_SOURCES ${CMAKE_SOURCE_DIR}/formats/web/PngEncodeBrowser.cpp)
# No exports that play: their encoders' libraries have no browser build, and the show's
# recorder with the asciicast (which could be built) would add 52 KB (17 %) to every
# exported show; project/web names none.
list(REMOVE_ITEM WEB_PARTS_SOURCES ${CMAKE_SOURCE_DIR}/formats/Asciicast.cpp
     ${CMAKE_SOURCE_DIR}/project/ShowExport.cpp ${CMAKE_SOURCE_DIR}/project/ShowRecording.cpp
     ${CMAKE_SOURCE_DIR}/project/ShowFrames.cpp)
list(APPEND WEB_PARTS_SOURCES ${CMAKE_SOURCE_DIR}/project/web/NoShowExport.cpp)
file(GLOB WEB_CHATTER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/chatter/*.cpp)

add_compile_options(-Oz -flto -fno-exceptions -fno-rtti)
add_library(web_platform STATIC ${WEB_PLATFORM_SOURCES} ${WEB_RASTER_SOURCES} ${WEB_BACKEND_SOURCES})
add_library(web_parts STATIC ${WEB_PARTS_SOURCES})
target_link_libraries(web_parts PUBLIC web_platform)
add_library(web_chatter STATIC ${WEB_CHATTER_SOURCES})
target_link_libraries(web_chatter PUBLIC web_platform)

# The font goes in unpacked (the browser build has no zlib), with its licence in the page,
# as are the notices of what emscripten compiles into the program.
set(WEB_FONT /usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz)
set(WEB_FONT_PLAIN ${CMAKE_BINARY_DIR}/ter-u16n_ibm437.pcf)
add_custom_command(OUTPUT ${WEB_FONT_PLAIN}
    COMMAND gzip -dc ${WEB_FONT} > ${WEB_FONT_PLAIN}
    DEPENDS ${WEB_FONT} VERBATIM)
file(READ ${CMAKE_SOURCE_DIR}/platform/web/FONT-LICENCE.txt FONT_LICENCE)
file(READ ${CMAKE_SOURCE_DIR}/platform/web/RUNTIME-LICENCES.txt RUNTIME_LICENCES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/platform/web/FONT-LICENCE.txt
             ${CMAKE_SOURCE_DIR}/platform/web/RUNTIME-LICENCES.txt)
configure_file(${CMAKE_SOURCE_DIR}/platform/web/shell.html ${CMAKE_BINARY_DIR}/shell.html @ONLY)

# The program is linked to JavaScript and WebAssembly in the build tree; the page is made
# from them and the shell (assemble_player.py: script and code LZMA-packed inside, the icon).
add_executable(presenter_web ${CMAKE_SOURCE_DIR}/apps/presenter_web.cpp ${WEB_FONT_PLAIN})
target_link_libraries(presenter_web PRIVATE web_parts web_chatter)
set_target_properties(presenter_web PROPERTIES OUTPUT_NAME presenter SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/player)
# Built for size: -Oz with link-time optimisation, the small allocator, no runtime that the
# page does not use. (The closure compiler of this emscripten's Debian is too old for it.)
# The program waits in the browser by unwinding its stack (asyncify), which every function
# that may be below a wait pays for in code. A call through a pointer counts as one that may
# wait, and operator new calls its handler so: asyncify-remove.json names the library
# functions (and our tick, file reading and file replacement, whose test hooks are calls
# through pointers) that never wait, which takes a third off the code. A function named
# there must never be below a wait. TextDecoder alone reads the program's UTF-8 strings.
target_link_options(presenter_web PRIVATE
    -Oz -flto -sMALLOC=emmalloc -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_REMOVE=@${CMAKE_SOURCE_DIR}/platform/web/asyncify-remove.json
    -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=256MB -sFORCE_FILESYSTEM=1
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sTEXTDECODER=2
    -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency
    --embed-file ${WEB_FONT_PLAIN}@/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf)
set_property(TARGET presenter_web APPEND PROPERTY LINK_DEPENDS ${WEB_FONT_PLAIN}
             ${CMAKE_SOURCE_DIR}/platform/web/asyncify-remove.json)

set(WEB_JS ${CMAKE_BINARY_DIR}/player/presenter.js)
set(WEB_WASM ${CMAKE_BINARY_DIR}/player/presenter.wasm)
set(WEB_WASM_SMALL ${CMAKE_BINARY_DIR}/player/presenter-small.wasm)
find_program(WASM_OPT wasm-opt)
if(WASM_OPT)
    set(SHRINK_WASM ${WASM_OPT} -Oz --converge --enable-mutable-globals --enable-sign-ext
        --strip-debug --strip-producers ${WEB_WASM} -o ${WEB_WASM_SMALL})
else()
    set(SHRINK_WASM ${CMAKE_COMMAND} -E copy ${WEB_WASM} ${WEB_WASM_SMALL})
endif()
# The page's script and the program's JavaScript are minified by Debian's terser where it
# is installed (the page works without, larger).
find_program(TERSER terser)
if(NOT TERSER)
    message(WARNING "terser fehlt: die Seite des Browsers wird nicht verkleinert")
    set(TERSER "")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(WEB_PAGE_PARTS ${CMAKE_SOURCE_DIR}/platform/web/page.js ${WEB_JS} ${WEB_WASM_SMALL}
    ${CMAKE_SOURCE_DIR}/platform/web/unlzma.js ${CMAKE_SOURCE_DIR}/platform/web/start.js
    ${CMAKE_SOURCE_DIR}/demo/presenter.svg)
add_custom_command(OUTPUT ${WEB_WASM_SMALL} COMMAND ${SHRINK_WASM} DEPENDS presenter_web VERBATIM)
add_custom_command(OUTPUT ${WEB_OUT}/presenter.html
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_OUT}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/platform/web/assemble_player.py
            ${CMAKE_BINARY_DIR}/shell.html ${WEB_PAGE_PARTS} ${WEB_OUT}/presenter.html ${TERSER}
    DEPENDS ${CMAKE_BINARY_DIR}/shell.html ${WEB_PAGE_PARTS}
            ${CMAKE_SOURCE_DIR}/platform/web/assemble_player.py
    VERBATIM)
add_custom_target(presenter_web_page ALL DEPENDS ${WEB_OUT}/presenter.html)
