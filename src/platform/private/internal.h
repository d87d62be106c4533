// The headers of this folder and of the backends' folders are the
// platform's own: the game and the tools reach the platform only through the
// public headers of src/platform (docs/hacking.md). The build compiles the
// game and the tools with TILVEN_OUTSIDE_PLATFORM, so that including one of
// these there stops the build.
#pragma once
#ifdef TILVEN_OUTSIDE_PLATFORM
#error "a platform-internal header: the game and the tools use the public headers of src/platform"
#endif
