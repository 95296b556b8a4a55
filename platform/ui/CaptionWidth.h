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
// whole table. Captions of another language measure the dates and numbers again, in that
// language's forms (a date as wide as the widest it writes, morning and afternoon).
void KeepColumnsAsWideAsCaptions(QHeaderView *header, WidenTo values = WidenTo::AllValues);

// The width a section needs to show its caption whole.
int CaptionWidth(const QHeaderView *header, int section);

// Where a grid's columns are wider than room, its columns of text give way, the widest first
// and no narrower than their captions, so that its dates and numbers show whole; given the
// room again, they take back the widths they had (widened to their values since). Returns
// what the columns still need beyond room (0: they fit).
int FitTextColumnsToRoom(QHeaderView *header, int room);

// The width a section asks for: its width, or, while it gives way, the width it would have.
int WantedSectionWidth(const QHeaderView *header, int section);

// Whether a column shows dates (by its first row).
bool ShowsDates(const QHeaderView *header, int section);

// A narrow list shows every column whole: its least width follows its columns' widths.
void KeepAllColumnsInView(QTableView *view);

} // namespace platform::ui
