#pragma once
// The outside pages the settings and about screens open. Configuration of
// the build: the maker's web site with the product's pages under it, and the
// app's store pages.

#include <QString>

namespace settingslinks {
inline const QString kMakerName = QStringLiteral("Brindlewick contributors");
inline const QString kMakerSite = QStringLiteral("https://brindlewick.app");
inline const QString kMakerDomain = QStringLiteral("brindlewick.app");
inline const QString kHomepage = kMakerSite;
inline const QString kTerms = kMakerSite + QStringLiteral("/cross-platform/brindlewick/terms.html");
inline const QString kPrivacy = kMakerSite + QStringLiteral("/cross-platform/brindlewick/privacy.html");
inline const QString kAppleStore = QStringLiteral("https://apps.apple.com/app/brindlewick/id0000000000");
inline const QString kPlayStore = QStringLiteral("https://play.google.com/store/apps/details?id=app.brindlewick");
} // namespace settingslinks
