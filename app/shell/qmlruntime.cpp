#include "qmlruntime.h"

#include "core/log.h"
#include "shell/buttonkeys.h"

#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A font of the app's resources, read where the library holds it: added by
// its path, Qt copies the file into memory once to register it and once
// more for each face it opens (about 7 MB for the icon fonts). The fonts
// are stored uncompressed for this; a compressed one is added by its path.
int addResourceFont(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
}

} // namespace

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
    // Texts are drawn as the desktop draws them, from the font's own glyphs at their size: the first frame
    // then rasterises each glyph it shows rather than working out a distance field for it (at start about
    // 5 ms of the first frame, and less memory), and small texts keep the font's hinting. Only a popup's
    // opening (a menu, a dialog) scales its texts, for the moment it takes.
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    ButtonKeys::install();
    for (const char *font : {":/fonts/brindlewick-material-icons.ttf", ":/fonts/brindlewick-mdi.ttf",
                             ":/fonts/brindlewick-services.ttf"}) {
        if (addResourceFont(QLatin1String(font)) < 0)
            logging::logger(QStringLiteral("Init")).warning(QStringLiteral("Icon font missing: ") + QLatin1String(font));
    }
}

void prepareQmlEngine(QQmlEngine &engine) { engine.addImportPath(QStringLiteral("qrc:/")); }
