/*
 * Groups iOS and macOS into one answer for QML.
 */
#include "aboutlinks.h"

#include "shell/platformchecks.h"

bool AboutLinks::applePlatform() const
{
    return isPlatformIn({PlatformKind::iOS, PlatformKind::macOS});
}
