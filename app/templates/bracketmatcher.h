#pragma once
// Finds the closing bracket of every unescaped "[" of a body in one pass.
// The result for each "[" is the one findClosingBracket gives, but where
// that scan is a pass over the rest of the body per bracket, so that a body
// of unmatched brackets costs the square of its length, this runs every
// scan at once: scans in the same state (parenthesis depth, quoted run)
// stay in the same state for good, so they are kept together and each
// character is handled once per group of scans rather than once per scan.
// Groups that differ only in depth move together as well; the cost is
// O(n log² n) in the worst case and linear for ordinary text.

#include "templates/templatesyntax.h"

#include <vector>

namespace templates::syntax {

struct BracketMatch {
    qsizetype open = -1;
    ClosingBracket close;
};

// One entry per unescaped "[", in body order.
std::vector<BracketMatch> matchAllBrackets(QStringView text);

} // namespace templates::syntax
