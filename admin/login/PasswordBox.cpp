/*
 * Builds the password boxes and readies them for retyping; 42 is the character code of the
 * asterisk shown for each typed character.
 */
#include "admin/login/PasswordBox.h"

#include <QLineEdit>

namespace PasswordBox {

QLineEdit *create(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return box;
}

void selectForRetry(QLineEdit *box)
{
    box->setSelection(0, int(box->text().size()));
    box->setFocus();
}

} // namespace PasswordBox
