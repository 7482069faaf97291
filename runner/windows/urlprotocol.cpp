#include "urlprotocol.h"

#include <windows.h>

namespace runner {

namespace {

constexpr const wchar_t *kSchemeKey = L"Software\\Classes\\brindlewick";
constexpr const wchar_t *kIconKey = L"DefaultIcon";
constexpr const wchar_t *kCommandKey = L"shell\\open\\command";
constexpr const wchar_t *kSchemeDescription = L"URL:brindlewick Protocol";
constexpr const wchar_t *kUrlProtocolValue = L"URL Protocol";
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
static_assert(kAccess == 0x2001F);
constexpr DWORD kInitialPathLength = MAX_PATH;
constexpr DWORD kMaxPathLength = 32768;

// Closes its key on every path out.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;

    LSTATUS create(HKEY parent, const wchar_t *path)
    {
        return RegCreateKeyExW(parent, path, 0, nullptr, 0, kAccess, nullptr, &m_key, nullptr);
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

LSTATUS writeString(HKEY key, const wchar_t *name, const std::wstring &value)
{
    const auto bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()), bytes);
}

std::optional<std::wstring> readString(HKEY key)
{
    DWORD bytes = 0;
    if (RegGetValueW(key, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = DWORD(value.size() * sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

std::string failure(const char *step, LSTATUS status)
{
    return std::string(step) + " failed: " + std::to_string(status);
}

std::wstring quoted(const std::wstring &text)
{
    return L"\"" + text + L"\"";
}

} // namespace

std::wstring currentProgramPath()
{
    for (DWORD length = kInitialPathLength; length <= kMaxPathLength; length *= 2) {
        std::wstring path(length, L'\0');
        const DWORD written = GetModuleFileNameW(nullptr, path.data(), length);
        if (written == 0)
            return {};
        if (written < length) {
            path.resize(written);
            return path;
        }
    }
    return {};
}

std::optional<std::string> registerUrlProtocol(const std::wstring &programPath)
{
    if (programPath.empty())
        return std::string("the program path is unknown");
    const std::wstring openCommand = quoted(programPath) + L" " + quoted(L"%1");

    OpenKey scheme;
    if (const LSTATUS s = scheme.create(HKEY_CURRENT_USER, kSchemeKey); s != ERROR_SUCCESS)
        return failure("creating the scheme key", s);
    if (const LSTATUS s = writeString(scheme.get(), nullptr, kSchemeDescription); s != ERROR_SUCCESS)
        return failure("writing the scheme description", s);
    if (const LSTATUS s = writeString(scheme.get(), kUrlProtocolValue, L""); s != ERROR_SUCCESS)
        return failure("writing the URL Protocol value", s);

    {
        OpenKey icon;
        if (const LSTATUS s = icon.create(scheme.get(), kIconKey); s != ERROR_SUCCESS)
            return failure("creating the DefaultIcon key", s);
        if (const LSTATUS s = writeString(icon.get(), nullptr, quoted(programPath) + L",1"); s != ERROR_SUCCESS)
            return failure("writing the icon", s);
    }

    OpenKey command;
    if (const LSTATUS s = command.create(scheme.get(), kCommandKey); s != ERROR_SUCCESS)
        return failure("creating the open command key", s);
    if (readString(command.get()) != openCommand) {
        if (const LSTATUS s = writeString(command.get(), nullptr, openCommand); s != ERROR_SUCCESS)
            return failure("writing the open command", s);
    }
    return std::nullopt;
}

} // namespace runner
