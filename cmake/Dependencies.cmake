# Every dependency comes from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenGL REQUIRED)

pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LZO2 REQUIRED IMPORTED_TARGET lzo2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window asks the X display itself what it really did with a mode switch.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# libstb-dev's pkg-config file puts /usr/include/stb on the include path:
# stb headers are included by their plain names (<stb_image.h>).
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
