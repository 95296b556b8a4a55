#pragma once

class QComboBox;

namespace platform::ui {

// A drop-down list of names kept in a table (groups, companies, sections, departments, card
// types) asks for the width of its longest name, up to most pixels: the names are the site's
// data, and one long name must not make its window wider than the screen. A longer name is
// cut in the box and shown whole in the list that drops down.
void BoundListWidthByNames(QComboBox *list, int most);

} // namespace platform::ui
