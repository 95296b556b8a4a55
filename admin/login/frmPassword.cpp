/*
 * Asks for a name and a numeric password and lets the main window's load go on only after the
 * login table has accepted them. The OK button and Enter in the password box both end in
 * cmdOK_Click, which either refuses and leaves the dialog open or fills the shared LoginState and
 * closes it. The outcome is read from that state and not from the dialog's return value. The
 * underlined label opens the account window over the same table.
 */
#include "platform/ui/FormTranslation.h"
#include "admin/login/frmPassword.h"

#include "suite/Language.h"
#include "admin/login/LoginState.h"
#include "admin/login/LoginTable.h"
#include "suite/NumericText.h"
#include "admin/login/PasswordBox.h"
#include "admin/login/frmSetPassword.h"
#include "platform/ui/Prompt.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPassword::frmPassword(Language &language, LoginTable &table, LoginState &state,
                         QWidget *parent)
    : QDialog(parent), m_language(language), m_table(table), m_state(state)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Sisteme Giriş"));
    setModal(true);

    lblUserName = new QLabel(QStringLiteral("Kullanıcı Adı:"), this);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    lblPassword = new QLabel(QStringLiteral("Şifre:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    txtPassword = PasswordBox::create(QStringLiteral("txtPassword"), this);
    cmdOK = new QPushButton(QStringLiteral("Tamam"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdClose = new QPushButton(QStringLiteral("Kapat"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    lblAccounts = new QLabel(QStringLiteral("Kullanıcı Hesapları"), this);
    lblAccounts->setObjectName(QStringLiteral("lblAccounts"));
    lblAccounts->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblAccounts->font();
    linkFont.setUnderline(true);
    lblAccounts->setFont(linkFont);
    lblAccounts->setStyleSheet(QStringLiteral("color: #0000ff;"));

    // Enter belongs to the password box alone: no button takes it as the default.
    for (QPushButton *b : {cmdOK, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblUserName, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblAccounts);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPassword::cmdClose_Click);
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmPassword::txtPassword_KeyPress);
    // QLabel has no clicked signal, so eventFilter turns a mouse release on the label into one;
    // the two boxes are watched there as well.
    lblAccounts->installEventFilter(this);
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);

    // Comes last so that the window is translated with all its controls in place.
    Form_Load();
}

// Building the dialog sets both flags to 0 through Form_Load, so rights from an earlier login do
// not carry over, and closing the dialog without a login gives false. The name is put in after
// that, already trimmed. A new name stays in state; this stage does not write it to the settings
// store.
bool frmPassword::runLoginStage(Language &language, LoginTable &table, LoginState &state,
                                QWidget *parent)
{
    state.readLastUser();
    frmPassword dialog(language, table, state, parent);
    dialog.txtUserName->setText(state.LastUserName.trimmed());
    dialog.exec();
    return state.LoggedIn == 1 || state.FullRights == 1;
}

void frmPassword::Form_Load()
{
    m_state.LoggedIn = 0;
    m_state.FullRights = 0;
    platform::ui::TranslateForm(m_language, this);
}

void frmPassword::Form_Activate()
{
    txtPassword->setFocus();
}

// A text that is not numeric is refused before the table is asked. A wrong name and a wrong
// password get the same message, so the operator is not told which of the two failed. The state is
// filled only after a match, which leaves both flags at 0 after a refused try.
void frmPassword::cmdOK_Click()
{
    const QString T1 = m_language.Translate(QStringLiteral("Geçersiz şifre"));
    if (!NumericText::isNumeric(txtPassword->text())) {
        refusePassword(T1 + QStringLiteral(". ")
                       + m_language.Translate(QStringLiteral("Sadece sayısal ifade giriniz"))
                       + QLatin1Char('!'));
        return;
    }
    // login trims the stored names only, so the typed one is trimmed here; this form also becomes
    // LastUserName.
    const QString name = txtUserName->text().trimmed();
    const LoginTable::Match match =
        m_table.login(name, NumericText::wholeValue(txtPassword->text()));
    if (!match.found) {
        refusePassword(T1 + QLatin1Char('.'));
        return;
    }
    m_state.FullRights = match.fullRights ? 1 : 0;
    m_state.LoggedIn = 1;
    m_state.LastUserName = name;
    accept();
}

void frmPassword::txtPassword_KeyPress()
{
    cmdOK_Click();
}

void frmPassword::cmdClose_Click()
{
    reject();
}

// The account window runs modally above this one and changes the same table, so a password set
// there counts at the next OK.
void frmPassword::lblAccounts_Click()
{
    frmSetPassword accounts(m_language, m_table, this);
    accounts.exec();
}

// The refused text stays in the box but is selected, so the next key typed replaces it.
void frmPassword::refusePassword(const QString &message)
{
    platform::showMessage(message);
    PasswordBox::selectForRetry(txtPassword);
}

// The boxes react to the release and not to the press, because the line edit's own handling of a
// press places the cursor and would undo the selection. A release on the label ends here, while
// one on a box is also passed on.
bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblAccounts) {
            lblAccounts_Click();
            return true;
        }
        // A click on either box selects its whole text.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

// ActivationChange comes when the window loses activation too, hence the second test. Each return
// to the window, as from the account window, puts the focus into the password box.
void frmPassword::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}
