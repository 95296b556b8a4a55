#pragma once

class Language;
class QWidget;

namespace platform::ui {

// Sets the title, control, menu item and tab captions of a window from the language's ChPO
// rows: a control is keyed by its objectName, "name(i)" for an element of a control array
// (property "index") and "name.Tabs(i)" for tab i; the title is keyed "Me".
void TranslateForm(const Language &language, QWidget *window);

} // namespace platform::ui
