#pragma once

#include <QDialog>

class Language;
class LoginTable;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

// The account window: changes the administrator password (knowing the current one) and the
// name, password and user type of one of the ten slots (knowing the slot's password and the
// administrator password).
class frmSetPassword : public QDialog {
    Q_OBJECT
public:
    frmSetPassword(Language &language, LoginTable &table, QWidget *parent = nullptr);

    void Form_Load();
    void TabUsers_Click();
    void cmdChangeAdminPassword_Click();
    void cmdChangePassword_Click();
    void cmdClose_Click();

    // The slot being edited: the number of the selected tab, 1..10.
    int selectedSlot() const;

    QLabel *lblUsers;
    QGroupBox *frAdmin;
    QLabel *lblAdminName;
    QLabel *Label1;
    QLabel *lblCurAdminPassword;
    QLineEdit *txtOldAdmin;
    QLabel *lblNewAdminPassword;
    QLineEdit *txtNewAdmin;
    QLabel *lblNewAdminPasswordR;
    QLineEdit *txtNewRAdmin;
    QPushButton *cmdChangeAdminPassword;
    QTabBar *TabUsers;
    QGroupBox *frUser;
    QLabel *lblUserName;
    QLineEdit *txtUser;
    QLabel *lblCurPassword;
    QLineEdit *txtOld;
    QLabel *lblNewPassword;
    QLineEdit *txtNew;
    QLabel *lblNewPasswordR;
    QLineEdit *txtNewR;
    QLabel *lblAdminPassword;
    QLineEdit *txtAdminPassword;
    QRadioButton *opsUserType[2];
    QPushButton *cmdChangePassword;
    QPushButton *cmdClose;

private:
    void showSlot(int slot);
    // Shows a refusal; the box, when given, is selected whole and takes the focus.
    void refuse(const QString &message, QLineEdit *retry);
    QString T(const char *text) const;
    // The translation followed by "!".
    QString Tx(const char *text) const;

    Language &m_language;
    LoginTable &m_table;
};
