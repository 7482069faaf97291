#pragma once
// What the UI engine is started with: its asset folder, ICU data file and
// app library (paths relative to the program's folder, handed on as they
// are) and the app's entry-point arguments (UTF-8, program path excluded).

#include <string>
#include <vector>

namespace runner {

struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring appLibraryPath;
    std::vector<std::string> entrypointArguments;
};

// The project for a data folder such as L"data": "data\assets", "data\icudtl.dat" and "data\app.so".
EngineProject makeEngineProject(const std::wstring &dataFolder);

} // namespace runner
