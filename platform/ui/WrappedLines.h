#pragma once

class QListView;

namespace platform::ui {

// A list of lines (a progress list) read whole without scrolling sideways: a line longer than
// the list is wide goes on in further lines of the same item, broken between words, or inside
// a word (a file's path) that is itself longer than the list's width. The lines follow the
// list's width when it changes.
void WrapLongLines(QListView *list);

} // namespace platform::ui
