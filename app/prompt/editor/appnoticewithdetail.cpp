#include "appnoticewithdetail.h"

#include "i18n/translationregistry.h"
#include "shell/messagebars.h"
#include "shell/platformchecks.h"

namespace {
// info_outline of the Material Icons font.
constexpr int kInfoOutlineIcon = 0xE88F;
} // namespace

void showAppNoticeWithDetail(const QString &message, double bottomOffset)
{
    MessageBars::instance()->showSnackMessage(message, std::nullopt, bottomOffset, kInfoOutlineIcon,
                                              isDesktopPlatform(), MessageBars::kNoticeMs);
}

void showSaveFailedMessage(double bottomOffset)
{
    MessageBars::instance()->showAppMessage(currentTranslations().messages().saveFailed(), std::nullopt, bottomOffset);
}
