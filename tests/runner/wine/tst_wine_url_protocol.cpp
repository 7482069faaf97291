// The registration of the brindlewick URL scheme in the current user's registry, under Wine.
#include "urlprotocol.h"
#include "wincheck.h"

#include <windows.h>

#include <optional>
#include <string>

using namespace runner;

namespace {

constexpr const wchar_t *kSchemeKey = L"Software\\Classes\\brindlewick";
constexpr const wchar_t *kCommandKey = L"Software\\Classes\\brindlewick\\shell\\open\\command";
constexpr const wchar_t *kIconKey = L"Software\\Classes\\brindlewick\\DefaultIcon";
constexpr const wchar_t *kProgram = L"C:\\Program Files\\Brindlewick\\brindlewick.exe";
// Long enough for the registry's clock to move between two writes.
constexpr DWORD kClockStep = 50;

std::optional<std::wstring> readString(const wchar_t *key, const wchar_t *name, DWORD *type = nullptr)
{
    wchar_t buffer[1024] = {};
    DWORD bytes = sizeof(buffer);
    DWORD kind = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, &kind, buffer, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    if (type)
        *type = kind;
    return std::wstring(buffer);
}

std::optional<ULONGLONG> lastWriteTime(const wchar_t *path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    FILETIME time{};
    const LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, &time);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool equals(const std::optional<std::wstring> &value, const std::wstring &expected)
{
    return value && *value == expected;
}

void freshRegistration()
{
    wincheck::section("first registration");
    RegDeleteTreeW(HKEY_CURRENT_USER, kSchemeKey);
    CHECK(!registerUrlProtocol(kProgram).has_value());
    DWORD type = 0;
    CHECK(equals(readString(kSchemeKey, nullptr, &type), L"URL:brindlewick Protocol"));
    CHECK_EQ(type, DWORD(REG_SZ));
    CHECK(equals(readString(kSchemeKey, L"URL Protocol", &type), L""));
    CHECK_EQ(type, DWORD(REG_SZ));
    CHECK(equals(readString(kIconKey, nullptr), L"\"C:\\Program Files\\Brindlewick\\brindlewick.exe\",1"));
    CHECK(
        equals(readString(kCommandKey, nullptr, &type), L"\"C:\\Program Files\\Brindlewick\\brindlewick.exe\" \"%1\""));
    CHECK_EQ(type, DWORD(REG_SZ));
}

void sameCommandIsLeftAlone()
{
    wincheck::section("an equal command is not rewritten");
    // Stored without its terminating NUL: reads as the same text, but a rewrite would store other bytes. (Wine,
    // unlike Windows, leaves a key untouched when a write stores the very same bytes.)
    // The registry adds a NUL that the caller did not count when one follows the data: here none does.
    const std::wstring command = L"\"C:\\Program Files\\Brindlewick\\brindlewick.exe\" \"%1\"";
    const std::wstring unterminated = command + L"X";
    RegSetKeyValueW(HKEY_CURRENT_USER, kCommandKey, nullptr, REG_SZ, unterminated.data(),
                    DWORD(command.size() * sizeof(wchar_t)));
    const wchar_t otherIcon[] = L"other.ico";
    RegSetKeyValueW(HKEY_CURRENT_USER, kIconKey, nullptr, REG_SZ, otherIcon, sizeof(otherIcon));
    const auto commandBefore = lastWriteTime(kCommandKey);
    const auto iconBefore = lastWriteTime(kIconKey);
    Sleep(kClockStep);
    CHECK(!registerUrlProtocol(kProgram).has_value());
    CHECK(commandBefore.has_value() && lastWriteTime(kCommandKey) == commandBefore);
    CHECK(equals(readString(kCommandKey, nullptr), command));
    // The icon is written at every start, and the key's clock does see that write.
    CHECK(iconBefore.has_value() && lastWriteTime(kIconKey) > iconBefore);
}

void otherCommandIsReplaced()
{
    wincheck::section("a different command is replaced");
    const wchar_t old[] = L"\"C:\\Old\\brindlewick.exe\" \"%1\"";
    RegSetKeyValueW(HKEY_CURRENT_USER, kCommandKey, nullptr, REG_SZ, old, sizeof(old));
    CHECK(!registerUrlProtocol(kProgram).has_value());
    CHECK(equals(readString(kCommandKey, nullptr), L"\"C:\\Program Files\\Brindlewick\\brindlewick.exe\" \"%1\""));
}

void programPath()
{
    wincheck::section("program path");
    const std::wstring path = currentProgramPath();
    const std::wstring name = L"tst_wine_url_protocol.exe";
    CHECK(path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0);
    CHECK(registerUrlProtocol(L"").has_value());
    RegDeleteTreeW(HKEY_CURRENT_USER, kSchemeKey);
}

} // namespace

int main()
{
    freshRegistration();
    sameCommandIsLeftAlone();
    otherCommandIsReplaced();
    programPath();
    return wincheck::finish();
}
