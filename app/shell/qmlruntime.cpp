#include "qmlruntime.h"

#include "core/log.h"
#include "shell/buttonkeys.h"

#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickStyle>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void prepareQmlRuntime()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#if defined(__GLIBC__)
    // Pixel buffers (page pictures, decoded images) come and go in the
    // megabytes. glibc raises its mmap threshold after the first such free
    // and from then on carves them out of the heaps, where the holes they
    // leave are kept: stepping through prompts grew by a megabyte a step.
    // A fixed threshold gives every large buffer back when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ButtonKeys::install();
    for (const char *font : {":/fonts/MaterialIcons-Regular.ttf", ":/fonts/materialdesignicons-webfont.ttf",
                             ":/fonts/brindlewick-services.ttf"}) {
        if (QFontDatabase::addApplicationFont(QLatin1String(font)) < 0)
            logging::logger(QStringLiteral("Init")).warning(QStringLiteral("Icon font missing: ") + QLatin1String(font));
    }
}

void prepareQmlEngine(QQmlEngine &engine) { engine.addImportPath(QStringLiteral("qrc:/")); }
