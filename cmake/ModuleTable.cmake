# The modules, lowest floor first: each a library of the sources of its folder (a new file
# needs no edit here) that names the modules it uses and the outside libraries it needs.
# The program's build (cmake/PresenterModule.cmake) and the browser's
# (platform/web/WebBuild.cmake) both make their libraries from this one table; the browser's
# leaves out what it does not have and says so there.
presenter_module(platform SOURCES platform/*.cpp platform/dos/*.cpp LIBS Threads::Threads)
presenter_module(platform_raster SOURCES platform/raster/*.cpp USES platform LIBS PkgConfig::ZLIB)
presenter_module(platform_sound SOURCES platform/sound/*.cpp USES platform LIBS PkgConfig::SDL2)
presenter_module(platform_pictures SOURCES platform/pictures/*.cpp USES platform_raster platform
                 LIBS PkgConfig::CHAFA)
presenter_module(platform_terminal SOURCES platform/terminal/*.cpp USES platform)
presenter_module(platform_window SOURCES platform/window/*.cpp
                 USES platform platform_raster LIBS PkgConfig::SDL2 PkgConfig::VTERM util)
presenter_module(platform_backends SOURCES platform/backends/*.cpp USES platform_terminal)
presenter_module(formats SOURCES formats/*.cpp USES platform_terminal platform_raster platform
                 LIBS PkgConfig::PNG nlohmann_json::nlohmann_json)
presenter_module(ui SOURCES ui/*.cpp USES platform)
presenter_module(chatter_engine SOURCES chatter/*.cpp USES platform)
presenter_module(state SOURCES state/*.cpp USES ui platform)
presenter_module(runner SOURCES runner/*.cpp USES state ui platform)
presenter_module(project SOURCES project/*.cpp
                 USES runner state formats ui platform_raster platform)
presenter_module(editor SOURCES editor/*.cpp USES project state ui platform)
presenter_module(core SOURCES core/*.cpp USES editor project runner state ui platform)
