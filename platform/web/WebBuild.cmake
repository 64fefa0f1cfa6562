# The browser build (em++ from Debian's emscripten): the same modules as the program, the
# web backend instead of the window and the terminal, and one HTML file with everything in
# it: build/web/presenter.html, the editor as it is and the player of every exported show.
set(WEB_OUT ${PRESENTER_WEB_OUT})
if(NOT WEB_OUT)
    set(WEB_OUT ${CMAKE_BINARY_DIR}/out)
endif()

# The libraries are those of the program's module table (cmake/ModuleTable.cmake), made
# here by a presenter_module of the browser's: the same folders, less what the browser does
# not have, and with the browser's stand-ins that a folder keeps in its web/ (the backend in
# platform/web, PNG through the browser's encoder in formats/web, no exports that play in
# project/web). What is left out, module by module and file by file:
set(WEB_LEFT_OUT_MODULES
    platform_sound     # the speaker through SDL's audio: the page's WebAudio (platform/web)
    platform_pictures  # pictures in a terminal (libchafa)
    platform_terminal  # the terminal and its backend: the page is the screen
    platform_backends
    platform_window)   # the window (SDL2, libvterm)
set(WEB_LEFT_OUT_FILES
    # Linux alone: /proc and statvfs, the terminal's line console, the modules beside the
    # program (dlopen), the speaker of the window and the terminal and the system log (the
    # browser has its own, platform/web).
    platform/HostResources.cpp platform/LineConsole.cpp platform/Modules.cpp
    platform/SpeakerOnDemand.cpp platform/Syslog.cpp
    # Font files packed with zlib: the browser's font goes in unpacked.
    platform/raster/FontFile.cpp
    # No libpng in the browser.
    formats/PngEncode.cpp
    # No exports that play: their encoders' libraries have no browser build, and the show's
    # recorder with the asciicast (which could be built) would add 52 KB (17 %) to every
    # exported show.
    formats/Asciicast.cpp project/ShowExport.cpp project/ShowRecording.cpp
    project/ShowFrames.cpp)
foreach(file ${WEB_LEFT_OUT_FILES})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${file})
        message(FATAL_ERROR "WebBuild.cmake leaves out ${file}, which is not there")
    endif()
endforeach()
list(TRANSFORM WEB_LEFT_OUT_FILES PREPEND ${CMAKE_SOURCE_DIR}/)

# presenter_module(NAME SOURCES glob... [USES module...] [LIBS library...]) for the browser:
# the module's sources and those of its folders' web/, less the files left out, as a
# library that uses the modules of USES the browser has. LIBS are the program's outside
# libraries, none of which the browser links.
function(presenter_module name)
    cmake_parse_arguments(PARSE_ARGV 1 M "" "" "SOURCES;USES;LIBS")
    if(name IN_LIST WEB_LEFT_OUT_MODULES)
        set_property(GLOBAL APPEND PROPERTY WEB_TABLE_MODULES ${name})
        return()
    endif()
    set(globs ${M_SOURCES})
    list(TRANSFORM globs REPLACE "^(.*)/([^/]*)$" "\\1/web/\\2" OUTPUT_VARIABLE web_globs)
    list(APPEND globs ${web_globs})
    list(TRANSFORM globs PREPEND ${CMAKE_SOURCE_DIR}/)
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    list(REMOVE_ITEM sources ${WEB_LEFT_OUT_FILES})
    add_library(${name} STATIC ${sources})
    set(uses ${M_USES})
    list(REMOVE_ITEM uses ${WEB_LEFT_OUT_MODULES})
    target_link_libraries(${name} PUBLIC ${uses})
    set_property(GLOBAL APPEND PROPERTY WEB_TABLE_MODULES ${name})
    set_property(GLOBAL APPEND PROPERTY WEB_MODULES ${name})
endfunction()

add_compile_options(-Oz -flto -fno-exceptions -fno-rtti)
include(${CMAKE_SOURCE_DIR}/cmake/ModuleTable.cmake)
get_property(WEB_TABLE_MODULES GLOBAL PROPERTY WEB_TABLE_MODULES)
foreach(name ${WEB_LEFT_OUT_MODULES})
    if(NOT name IN_LIST WEB_TABLE_MODULES)
        message(FATAL_ERROR "WebBuild.cmake leaves out the module ${name}, which the table has not")
    endif()
endforeach()
get_property(WEB_MODULES GLOBAL PROPERTY WEB_MODULES)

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
target_link_libraries(presenter_web PRIVATE ${WEB_MODULES})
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
