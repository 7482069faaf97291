/*
 * Turns two editor notices into calls on the shared MessageBars: a snack bar with the caller's
 * text, and an error bar whose text is looked up in the current language at each call.
 */
#include "appnoticewithdetail.h"

#include "i18n/translationregistry.h"
#include "shell/appicons.h"
#include "shell/messagebars.h"
#include "shell/platformchecks.h"

void showAppNoticeWithDetail(const QString &message, double bottomOffset)
{
    MessageBars::instance()->showSnackMessage(message, std::nullopt, bottomOffset, AppIcons::kInfoOutline,
                                              isDesktopPlatform(), MessageBars::kNoticeMs);
}

void showSaveFailedMessage(double bottomOffset)
{
    MessageBars::instance()->showAppMessage(currentTranslations().messages().saveFailed(), std::nullopt, bottomOffset);
}
