#include "qmlruntime.h"

#include "core/log.h"

#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickStyle>

void prepareQmlRuntime()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Material"));
    for (const char *font : {":/fonts/MaterialIcons-Regular.ttf", ":/fonts/materialdesignicons-webfont.ttf"}) {
        if (QFontDatabase::addApplicationFont(QLatin1String(font)) < 0)
            logging::logger(QStringLiteral("Init")).warning(QStringLiteral("Icon font missing: ") + QLatin1String(font));
    }
}

void prepareQmlEngine(QQmlEngine &engine) { engine.addImportPath(QStringLiteral("qrc:/")); }
