/*
 * Fits a centred column between the side insets and derives the message bar's margins from it.
 */
#include "dialogframe.h"

#include <algorithm>

DialogFrame DialogFrame::make(double screenWidth, const Insets &insets, double maxWidth)
{
    const double available = std::max(0.0, screenWidth - (insets.left + insets.right));
    const double width = std::min(maxWidth, available);
    const double margin = std::max(0.0, (available - width) / 2);
    return {width, insets.left + margin, insets.right + margin};
}

BarMargins messageBarMargins(double screenWidth, const Insets &insets, double bottomMargin)
{
    const DialogFrame frame = DialogFrame::make(screenWidth, insets);
    // Insets come off again because these margins count from the safe area: width 1000 with a left
    // inset of 20 gives 190 - 20 + 8 = 178.
    return {frame.leftOffset - insets.left + kMessageBarGap, kMessageBarGap,
            frame.rightOffset - insets.right + kMessageBarGap, bottomMargin};
}
