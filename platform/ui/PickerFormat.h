#pragma once

class QDateTimeEdit;
class QString;

namespace platform::ui {

// Gives a date or time picker its format in the interface language (the default locale), so
// that it shows what DisplayDate and DisplayTime write, in the same order in a right-to-left
// window as the grids and labels beside it. Qt turns a picker's sections around when the
// format is set while the picker is right to left ("08:15:00" would read "00:15:08"); the
// text laid out right to left already reads in order.
void SetPickerFormat(QDateTimeEdit *picker, const QString &format);

} // namespace platform::ui
