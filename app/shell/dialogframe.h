#pragma once
// The centred column that screens, dialogs and message bars share: at most a
// maximum width (640 by default) inside the screen's safe area, with the
// margins that centre it.

struct Insets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

inline constexpr double kDialogFrameMaxWidth = 640;
inline constexpr double kMessageBarGap = 8;

struct DialogFrame {
    double width = 0;
    double leftOffset = 0;
    double rightOffset = 0;

    static DialogFrame make(double screenWidth, const Insets &insets, double maxWidth = kDialogFrameMaxWidth);
};

// The floating bar's margins: centred in the frame, 8 from the top and the
// given bottom margin from the bottom.
struct BarMargins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
BarMargins messageBarMargins(double screenWidth, const Insets &insets, double bottomMargin = kMessageBarGap);
