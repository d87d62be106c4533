// src/host/ runs the rebuilt PC and the game on a real machine: the entry
// point, the run's options and outputs, and the backends. The PC and the
// game below never include it: the build compiles them with
// TILVEN_BELOW_HOST, so that including a host header there stops the build.
#pragma once
#ifdef TILVEN_BELOW_HOST
#error "a host header: the PC and the game below it never include the host"
#endif
