// The runner program's entry point. Its arguments come from GetCommandLineW and the show command is not
// applied: the panel is created hidden and the app shows it.
#include "engine.h"
#include "runnermain.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    return runner::runRunner(runner::createEngine);
}
