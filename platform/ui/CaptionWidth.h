#pragma once

class QHeaderView;
class QWidget;

namespace platform::ui {

// Keeps every column of a grid at least as wide as its caption: a width set in the layout is
// the minimum, and a section that a layout or a new caption (another language) leaves
// narrower than its caption is widened at once.
void KeepColumnsAsWideAsCaptions(QHeaderView *header);

// The width a section needs to show its caption whole.
int CaptionWidth(const QHeaderView *header, int section);

// Check boxes, option buttons and one-line labels of a window placed at fixed places whose
// caption is wider than their place get a smaller font, down to three quarters of it, so the
// caption shows whole without reaching into the next control.
void ShrinkCaptionsToFit(QWidget *window);

} // namespace platform::ui
