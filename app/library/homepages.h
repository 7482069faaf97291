#pragma once
// The pages the home screen opens through the navigator, by file name. Pages
// of other screens land on their own; until one is in the app's QML module,
// its opener does nothing.

#include <QString>

namespace homepages {

inline const QString kPromptEditor = QStringLiteral("PromptEditorPage.qml");
inline const QString kCategoryEditor = QStringLiteral("CategoryEditorPage.qml");
inline const QString kPromptSend = QStringLiteral("PromptSendPage.qml");
inline const QString kWelcome = QStringLiteral("WelcomePage.qml");
inline const QString kSampleLibrary = QStringLiteral("SampleLibraryPage.qml");

// Whether the app's QML module has the page; logs the ones it lacks.
bool exists(const QString &page);

} // namespace homepages
