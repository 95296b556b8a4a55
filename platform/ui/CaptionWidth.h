#pragma once

class QHeaderView;

namespace platform::ui {

// Keeps every column of a grid at least as wide as its caption: a width set in the layout is
// the minimum, and a section that a layout or a new caption (another language) leaves
// narrower than its caption is widened at once.
void KeepColumnsAsWideAsCaptions(QHeaderView *header);

// The width a section needs to show its caption whole.
int CaptionWidth(const QHeaderView *header, int section);

} // namespace platform::ui
