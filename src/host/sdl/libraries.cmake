# The window backend's libraries: SDL for the window, its input and its sound.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
set(TILVEN_WINDOW_LIBRARIES PkgConfig::SDL2)
