#pragma once

class QHeaderView;
class QTableView;

namespace platform::ui {

// The values a column is kept as wide as: of every kind, or dates and numbers only (a list
// that shows a longer text in a smaller font instead).
enum class WidenTo { AllValues, DatesAndNumbers };

// Keeps every column of a grid at least as wide as its caption and as its widest value (up to
// the width the grid shows): a width set in the layout is the minimum, and a section that a
// layout, a new caption (another language), new or changed rows or rows coming into view leave
// narrower is widened at once. Dates and numbers are measured on the first page, the rows
// added or changed and the rows a table view shows, text on the rows it shows; never on the
// whole table.
void KeepColumnsAsWideAsCaptions(QHeaderView *header, WidenTo values = WidenTo::AllValues);

// The width a section needs to show its caption whole.
int CaptionWidth(const QHeaderView *header, int section);

// A narrow list shows every column whole: its least width follows its columns' widths.
void KeepAllColumnsInView(QTableView *view);

} // namespace platform::ui
