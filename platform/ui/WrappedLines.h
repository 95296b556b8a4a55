#pragma once

class QListView;

namespace platform::ui {

// A list of lines (a progress list) read whole without scrolling sideways: a line longer than
// the list is wide goes on in further lines of the same item, broken between words, or inside
// a word (a file's path) that is itself longer than the list's width. The lines follow the
// list's width when it changes.
void WrapLongLines(QListView *list);

// A progress list whose newest line is the one to read: each time a line is added or a line
// changes, the lines are laid out at once (a wrapped line takes its height before the scroll)
// and the list is scrolled to its end, so the last line is shown whole and its new look is
// painted, in the event loop or by the painter of a lock wait, which runs no timers.
void FollowLastLine(QListView *list);

} // namespace platform::ui
