# The layers of the tree, lowest first: each line names the layer's folder,
# its library (the program, for app) and the layers it may use besides its
# own. A layer uses only layers under it; nothing of the game uses
# engine/platform, whose services reach the layers above through the
# interfaces of engine/base and engine/frame.
#
# The build and the layer check (scripts/check-layers.sh) both read this one
# table:
# - the build gives each library an include root of its own that holds its
#   folder alone (kev_add_layer), and a library sees the roots of the
#   libraries it links PUBLIC, so an include of a layer it does not link
#   fails to compile; and it refuses, when it configures, a link to a layer
#   the table does not allow (kev_check_layer_links);
# - the check resolves every include of every file of a layer to the file it
#   names, whatever its spelling ("../x.h", <engine/...>), and reads the
#   link edges of the CMake files, so that what the compiler cannot see (a
#   relative include, a header no source of its layer includes) is refused
#   too.
#
# This file is read by the build and by `cmake -P`: it only sets variables.

set(KEV_LAYERS)
macro(kev_layer folder target)
    list(APPEND KEV_LAYERS ${folder})
    set(KEV_LAYER_TARGET_${folder} ${target})
    set(KEV_LAYER_USES_${folder} ${ARGN})
endmacro()

kev_layer(engine/base     kev_base)
kev_layer(engine/platform kev_platform engine/base)
kev_layer(engine/core     kev_core     engine/base)
kev_layer(engine/frame    kev_frame    engine/base engine/platform engine/core)
kev_layer(engine/ui       kev_ui       engine/base engine/core)
kev_layer(engine/kit      kev_kit      engine/base engine/core engine/ui)
kev_layer(game/rules      game_rules)
kev_layer(game/play       game_play    engine/base engine/core engine/frame engine/ui engine/kit
                                       game/rules)
kev_layer(game/core       game_core    engine/base engine/core engine/frame engine/ui engine/kit
                                       game/rules game/play)
kev_layer(game/screens    game_screens engine/base engine/core engine/frame engine/ui engine/kit
                                       game/rules game/play game/core)
kev_layer(app             nonogram     engine/base engine/core engine/frame engine/ui engine/kit
                                       game/rules game/play game/core game/screens)

# Headers of the window system, OpenGL, OpenAL and the sound decoder: only
# engine/platform includes them (a regular expression over the include's
# name as written, after "a/../" steps are taken out).
set(KEV_PLATFORM_HEADERS
    "^(SDL[^/]*(/|\\.h$)|GL/|GLES[0-9]*/|EGL/|KHR/|epoxy/|AL/|al\\.h$|alc\\.h$|efx[^/]*\\.h$|X11/|vorbis/|ogg/)")
set(KEV_PLATFORM_LAYER engine/platform)
