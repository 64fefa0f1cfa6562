# presenter_module(NAME SOURCES glob... [USES module...] [LIBS library...])
#
# One static library per module folder. USES names the modules it may use: each stands on a
# lower floor (tools/check_includes.py) or is a sideways step the include check allows. LIBS
# are the outside libraries it needs. tools/check_links.py reads the list written by
# presenter_write_module_list and checks that every symbol a module takes from another
# module comes from one it names, so that the link holds the layers the includes show.
function(presenter_module name)
    cmake_parse_arguments(PARSE_ARGV 1 M "" "" "SOURCES;USES;LIBS")
    list(TRANSFORM M_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
    file(GLOB sources CONFIGURE_DEPENDS ${M_SOURCES})
    if(NOT sources)
        message(FATAL_ERROR "presenter_module(${name}): no sources in ${M_SOURCES}")
    endif()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${M_USES} ${M_LIBS})
    list(TRANSFORM sources REPLACE "^${CMAKE_SOURCE_DIR}/" "")
    string(REPLACE ";" " " sources "${sources}")
    string(REPLACE ";" " " uses "${M_USES}")
    set_property(GLOBAL APPEND PROPERTY PRESENTER_MODULE_LINES
                 "${name}\t$<TARGET_FILE:${name}>\t${uses}\t${sources}")
endfunction()

# modules.list in the build folder: one line per module (name, archive, the modules it
# uses, its sources), for tools/check_links.py.
function(presenter_write_module_list)
    get_property(lines GLOBAL PROPERTY PRESENTER_MODULE_LINES)
    string(REPLACE ";" "\n" text "${lines}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/modules.list CONTENT "${text}\n")
endfunction()
