#pragma once
// What every QML engine of the app needs before it loads a screen: the
// Material style, the bundled icon fonts and the allocator's handling of
// large pixel buffers and Enter on buttons once per process, and the app
// module's import path per engine. The app root, the tests and the
// benchmarks that show a single screen share it.

class QQmlEngine;

// Once per process, before the first window or QML engine: a font added while
// a window is open makes it drop the caches of every text it holds on its
// next frame (a walk over every item, and the text laid out anew).
void prepareQmlRuntime();
// Per engine: the module's import path.
void prepareQmlEngine(QQmlEngine &engine);
