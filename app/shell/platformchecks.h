#pragma once
// Which platform the build runs on. The kind is fixed at compile time; the
// app's behaviour depends only on the three checks.

#include <initializer_list>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

enum class PlatformKind { android, iOS, linux, macOS, windows, other };

constexpr PlatformKind currentPlatform()
{
#if defined(Q_OS_ANDROID) || defined(__ANDROID__)
    return PlatformKind::android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return PlatformKind::iOS;
#else
    return PlatformKind::macOS;
#endif
#elif defined(_WIN32)
    return PlatformKind::windows;
#elif defined(__linux__)
    return PlatformKind::linux;
#else
    return PlatformKind::other;
#endif
}

constexpr bool isPlatformIn(std::initializer_list<PlatformKind> kinds)
{
    for (PlatformKind kind : kinds) {
        if (kind == currentPlatform())
            return true;
    }
    return false;
}

constexpr bool isDesktopPlatform()
{
    return isPlatformIn({PlatformKind::windows, PlatformKind::macOS, PlatformKind::linux});
}
constexpr bool isMobilePlatform() { return isPlatformIn({PlatformKind::android, PlatformKind::iOS}); }
