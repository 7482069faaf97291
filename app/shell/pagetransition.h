#pragma once
// How a pushed page enters and leaves: the platform's standard page
// transition, a fade, or a slide from the bottom edge. Both custom kinds take
// 300 ms each way. The process-wide default applies when a caller gives none:
// the platform's until start-up makes the fade the default.

enum class PageTransitionKind { platform, fade, slide };
// The edge a slide starts from; the app slides pages in from the bottom only.
enum class SlideDirection { bottomToTop };

struct PageTransition {
    PageTransitionKind kind = PageTransitionKind::platform;
    int durationMs = 300;
    SlideDirection direction = SlideDirection::bottomToTop;

    static PageTransition platform() { return {PageTransitionKind::platform, 0, SlideDirection::bottomToTop}; }
    static PageTransition fade() { return {PageTransitionKind::fade}; }
    static PageTransition slide() { return {PageTransitionKind::slide}; }
    friend bool operator==(const PageTransition &, const PageTransition &) = default;
};

PageTransition defaultPageTransition();
void setDefaultPageTransition(const PageTransition &transition);
