#pragma once

class QHeaderView;
class QTableView;

namespace platform::ui {

// Keeps every column of a grid at least as wide as its caption, and a column of dates or
// numbers as wide as its widest value: a width set in the layout is the minimum, and a section
// that a layout, a new caption (another language) or new rows leave narrower is widened at once.
void KeepColumnsAsWideAsCaptions(QHeaderView *header);

// The width a section needs to show its caption whole.
int CaptionWidth(const QHeaderView *header, int section);

// A narrow list shows every column whole: its least width follows its columns' widths.
void KeepAllColumnsInView(QTableView *view);

} // namespace platform::ui
