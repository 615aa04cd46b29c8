// What the C++ runtime's guards for function-local statics need besides
// themselves, for the shared library, which links them from libsupc++.a.
//
// __cxa_guard_acquire throws __gnu_cxx::recursive_init_error when a static's
// initialisation re-enters itself. No initialisation here calls back into
// its own function, so the path is dead; but the reference to the throw
// would pull the runtime's whole exception machinery (its emergency pool,
// allocated while the library loads, and the unwinder in libgcc_s) into a
// library that throws nothing. These two definitions end the process there
// instead: an exception could not leave a C entry point anyway, and one
// would end in std::terminate. They stay local to the library (the export
// list), so a C++ program's own exceptions never see them.
#include <cstdlib>

extern "C" {

__attribute__((visibility("hidden"), noreturn, cold)) void* __cxa_allocate_exception(std::size_t) noexcept {
  std::abort();
}

__attribute__((visibility("hidden"), noreturn, cold)) void __cxa_throw(void*, void*, void (*)(void*)) {
  std::abort();
}

}  // extern "C"
