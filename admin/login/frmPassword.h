#pragma once

#include <QDialog>

class Language;
class LoginTable;
struct LoginState;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: the administrator under one of the fixed names, or one of the ten slots of
// the login table. A successful login sets LoggedIn, FullRights and LastUserName and closes it.
class frmPassword : public QDialog {
    Q_OBJECT
public:
    frmPassword(Language &language, LoginTable &table, LoginState &state,
                QWidget *parent = nullptr);

    // The login stage of the main window's load: reads the last login name, shows the dialog
    // modally and tells whether the load may go on.
    static bool runLoginStage(Language &language, LoginTable &table, LoginState &state,
                              QWidget *parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void cmdOK_Click();
    void cmdClose_Click();
    void lblAccounts_Click();
    // Enter in the password box confirms; every other key is typed as it is.
    void txtPassword_KeyPress();

    QLabel *lblUserName;
    QLineEdit *txtUserName;
    QLabel *lblPassword;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdClose;
    QLabel *lblAccounts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refusePassword(const QString &message);

    Language &m_language;
    LoginTable &m_table;
    LoginState &m_state;
};
