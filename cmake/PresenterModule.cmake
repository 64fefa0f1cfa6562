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

# presenter_loadable_module(NAME ENTRY MODULE LIBS...)
#
# A module that the program opens with dlopen (platform/Modules.h): NAME.so beside the
# program, of the entry's source and the objects of the one module it needs, which are
# compiled for it as position-independent code. Everything below that module (platform, the
# raster) is not linked in: it comes from the program, which exports it.
function(presenter_loadable_module name entry module)
    set_target_properties(${module} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/${entry})
    # The archive itself, not the target: its usage would bring the lower modules along.
    target_link_libraries(${name} PRIVATE $<TARGET_FILE:${module}> ${ARGN})
    add_dependencies(${name} ${module})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    set_property(GLOBAL APPEND PROPERTY PRESENTER_LOADABLE_MODULES ${name})
endfunction()

# presenter_loads_modules(TARGET): a program that opens the modules holds the whole of the
# platform and the raster that they use, and exports it to them.
function(presenter_loads_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${target} PRIVATE platform platform_raster)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:platform>
                        $<TARGET_FILE:platform_raster> "LINKER:--no-whole-archive")
endfunction()
