// Application.cpp asks the engine to quit; no engine is built for fuzzing, so the two calls it
// makes resolve (weakly) to "there is no engine". A real definition, if linked, wins.
#include <cstdlib>

extern "C" bool VexlorFuzzNoEngine() {
    return false;
}
extern "C" void VexlorFuzzNoCurrentEngine() {
    std::abort();
}

// vx::Engine::HasCurrent() and vx::Engine::Current().
asm(".weak _ZN2vx6Engine10HasCurrentEv\n"
    ".set _ZN2vx6Engine10HasCurrentEv, VexlorFuzzNoEngine\n"
    ".weak _ZN2vx6Engine7CurrentEv\n"
    ".set _ZN2vx6Engine7CurrentEv, VexlorFuzzNoCurrentEngine\n");
