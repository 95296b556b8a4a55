#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Controls shared by the login and account windows.
namespace PasswordBox {

// A text box named name that shows every typed character as "*".
QLineEdit *create(const QString &name, QWidget *parent);

// Selects the whole text of box and gives it the focus, as after a refused entry.
void selectForRetry(QLineEdit *box);

} // namespace PasswordBox
