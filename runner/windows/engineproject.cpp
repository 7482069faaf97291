#include "engineproject.h"

namespace runner {

namespace {

constexpr const wchar_t *kAssetFolderName = L"assets";

} // namespace

EngineProject makeEngineProject(const std::wstring &dataFolder)
{
    EngineProject project;
    project.assetsPath = dataFolder + L"\\" + kAssetFolderName;
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.appLibraryPath = dataFolder + L"\\app.so";
    return project;
}

} // namespace runner
