#include "linkforwarding.h"

#include "common/applink.h"

namespace runner {

namespace {

constexpr UINT kForwardTimeoutMs = 5000;

} // namespace

void forwardLink(HWND runningInstance, const std::string &link)
{
    if (link.size() > kMaxForwardedLinkBytes)
        return;
    COPYDATASTRUCT record{};
    record.dwData = kForwardedLinkTag;
    record.cbData = DWORD(link.size());
    record.lpData = const_cast<char *>(link.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(runningInstance, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record),
                        SMTO_ABORTIFHUNG | SMTO_BLOCK, kForwardTimeoutMs, &result);
}

std::optional<std::string> readForwardedLink(const COPYDATASTRUCT *record)
{
    if (!record || record->dwData != kForwardedLinkTag || record->cbData == 0 || record->cbData > kMaxForwardedLinkBytes
        || !record->lpData)
        return std::nullopt;
    std::string link(static_cast<const char *>(record->lpData), record->cbData);
    if (link.find('\0') != std::string::npos || !isAppLink(link))
        return std::nullopt;
    return link;
}

} // namespace runner
