/*
 * Changes the administrator's password or, one slot at a time, a user's name, password and type.
 * Each change runs through a fixed order of checks that stops with a message at the first failure,
 * and only the last step writes the new values. The tab bar has no pages of its own: a tab change
 * refills one shared group of controls through showSlot, and the button handler reads the slot
 * from the tab bar again. Changing a user takes that user's current password and the
 * administrator's.
 */
#include "platform/ui/FormTranslation.h"
#include "admin/login/frmSetPassword.h"

#include "suite/Language.h"
#include "admin/login/LoginTable.h"
#include "suite/NumericText.h"
#include "admin/login/PasswordBox.h"
#include "platform/ui/Prompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Control needs a constructor that takes a text and a parent, as QLabel, QGroupBox, QPushButton
// and QRadioButton have. The parent owns the new control, so nothing is deleted by hand.
template <class Control>
Control *named(const char *name, const QString &caption, QWidget *parent)
{
    auto *control = new Control(caption, parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// A grid of caption and box pairs, one pair a row.
QGridLayout *labelledRows(QWidget *parent,
                          std::initializer_list<std::pair<QWidget *, QWidget *>> rows)
{
    auto *grid = new QGridLayout(parent);
    int row = 0;
    for (const auto &[caption, box] : rows) {
        grid->addWidget(caption, row, 0);
        // The row number moves on only in this second call, so the caption has to be added first
        // to land beside its box.
        grid->addWidget(box, row++, 1);
    }
    return grid;
}

bool allNumeric(std::initializer_list<const QLineEdit *> boxes)
{
    for (const QLineEdit *box : boxes)
        if (!NumericText::isNumeric(box->text()))
            return false;
    return true;
}

// The value of a password box that the handler has found numeric; none when no password
// column could hold it.
std::optional<qint32> passwordOf(const QLineEdit *box)
{
    const auto value = NumericText::numericValue(box->text());
    return value ? NumericText::asPassword(*value) : std::nullopt;
}
} // namespace

frmSetPassword::frmSetPassword(Language &language, LoginTable &table, QWidget *parent)
    : QDialog(parent), m_language(language), m_table(table)
{
    setObjectName(QStringLiteral("frmSetPassword"));
    setWindowTitle(QStringLiteral("Kullanıcı Hesapları"));
    setModal(true);

    lblUsers = named<QLabel>("lblUsers", QStringLiteral("Kullanıcı Hesapları"), this);
    QFont heading = lblUsers->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblUsers->setFont(heading);

    frAdmin = named<QGroupBox>("frAdmin", QStringLiteral("Yönetici Şifresi Değiştir"), this);
    lblAdminName = named<QLabel>("lblAdminName", QStringLiteral("Yönetici Adı:"), frAdmin);
    Label1 = named<QLabel>("Label1", QStringLiteral("admin"), frAdmin);
    lblCurAdminPassword = named<QLabel>("lblCurAdminPassword", QStringLiteral("Mevcut Şifre:"),
                                        frAdmin);
    txtOldAdmin = PasswordBox::create(QStringLiteral("txtOldAdmin"), frAdmin);
    lblNewAdminPassword = named<QLabel>("lblNewAdminPassword", QStringLiteral("Yeni Şifre:"),
                                        frAdmin);
    txtNewAdmin = PasswordBox::create(QStringLiteral("txtNewAdmin"), frAdmin);
    lblNewAdminPasswordR = named<QLabel>("lblNewAdminPasswordR",
                                         QStringLiteral("Yeni Şifre Tekrar:"), frAdmin);
    txtNewRAdmin = PasswordBox::create(QStringLiteral("txtNewRAdmin"), frAdmin);
    cmdChangeAdminPassword = named<QPushButton>("cmdChangeAdminPassword",
                                                QStringLiteral("Değiştir"), frAdmin);

    QGridLayout *adminGrid = labelledRows(frAdmin, {{lblAdminName, Label1},
                                                    {lblCurAdminPassword, txtOldAdmin},
                                                    {lblNewAdminPassword, txtNewAdmin},
                                                    {lblNewAdminPasswordR, txtNewRAdmin}});
    // The four pairs fill rows 0 to 3, which leaves row 4 for the button.
    adminGrid->addWidget(cmdChangeAdminPassword, 4, 1, Qt::AlignRight);

    TabUsers = new QTabBar(this);
    TabUsers->setObjectName(QStringLiteral("TabUsers"));
    for (int slot = 1; slot <= LoginTable::SlotCount; ++slot)
        TabUsers->addTab(QString::number(slot));

    frUser = named<QGroupBox>("frUser", QStringLiteral("Kullanıcı 1"), this);
    lblUserName = named<QLabel>("lblUserName", QStringLiteral("Kullanıcı Adı:"), frUser);
    txtUser = new QLineEdit(frUser);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    lblCurPassword = named<QLabel>("lblCurPassword", QStringLiteral("Mevcut Şifre:"), frUser);
    txtOld = PasswordBox::create(QStringLiteral("txtOld"), frUser);
    lblNewPassword = named<QLabel>("lblNewPassword", QStringLiteral("Yeni Şifre:"), frUser);
    txtNew = PasswordBox::create(QStringLiteral("txtNew"), frUser);
    lblNewPasswordR = named<QLabel>("lblNewPasswordR", QStringLiteral("Yeni Şifre Tekrar:"),
                                    frUser);
    txtNewR = PasswordBox::create(QStringLiteral("txtNewR"), frUser);
    lblAdminPassword = named<QLabel>("lblAdminPassword", QStringLiteral("Yönetici Şifresi:"),
                                     frUser);
    txtAdminPassword = PasswordBox::create(QStringLiteral("txtAdminPassword"), frUser);
    const QString typeCaptions[2] = {QStringLiteral("Sadece İzleme"),
                                     QStringLiteral("İzleme+Kontrol")};
    // Both buttons carry the same object name and are told apart by the index property. The index
    // is also the user type that is stored: 0 for view only, 1 for view and control.
    for (int i = 0; i < 2; ++i) {
        opsUserType[i] = named<QRadioButton>("opsUserType", typeCaptions[i], frUser);
        opsUserType[i]->setProperty("index", i);
    }
    cmdChangePassword = named<QPushButton>("cmdChangePassword", QStringLiteral("Değiştir"),
                                           frUser);

    QGridLayout *userGrid = labelledRows(frUser, {{lblUserName, txtUser},
                                                  {lblCurPassword, txtOld},
                                                  {lblNewPassword, txtNew},
                                                  {lblNewPasswordR, txtNewR},
                                                  {lblAdminPassword, txtAdminPassword}});
    // The five pairs fill rows 0 to 4; the radio buttons share row 5 across both columns and the
    // change button takes row 6.
    auto *types = new QHBoxLayout;
    types->addWidget(opsUserType[0]);
    types->addWidget(opsUserType[1]);
    userGrid->addLayout(types, 5, 0, 1, 2);
    userGrid->addWidget(cmdChangePassword, 6, 1, Qt::AlignRight);

    cmdClose = named<QPushButton>("cmdClose", QStringLiteral("Kapat"), this);
    // Without a default button, Enter in one of the boxes neither starts a change nor closes the
    // window.
    for (QPushButton *b : {cmdChangeAdminPassword, cmdChangePassword, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblUsers);
    layout->addWidget(frAdmin);
    layout->addWidget(TabUsers);
    layout->addWidget(frUser);
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    // Connected only after the tabs are in place: adding the first tab moves the current index
    // from -1 to 0, and the signal would call showSlot before the controls it fills exist.
    connect(TabUsers, &QTabBar::currentChanged, this, &frmSetPassword::TabUsers_Click);
    connect(cmdChangeAdminPassword, &QPushButton::clicked, this,
            &frmSetPassword::cmdChangeAdminPassword_Click);
    connect(cmdChangePassword, &QPushButton::clicked, this,
            &frmSetPassword::cmdChangePassword_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSetPassword::cmdClose_Click);

    // Has to come last, since it fills the controls made above with the data of slot 1.
    Form_Load();
}

// The texts are UTF-8 literals with Turkish letters; read as Latin-1 they would be garbled and no
// longer be the texts meant for translation.
QString frmSetPassword::T(const char *text) const
{
    return m_language.Translate(QString::fromUtf8(text));
}

// Tabs count from 0 and slots from 1: the first tab is slot 1 and the tab with index 9 is slot 10.
int frmSetPassword::selectedSlot() const
{
    return TabUsers->currentIndex() + 1;
}

// A new tab bar already stands on its first tab, so no currentChanged will come for slot 1 and it
// is shown directly.
void frmSetPassword::Form_Load()
{
    txtOldAdmin->clear();
    showSlot(1);
    platform::ui::TranslateForm(m_language, this);
}

void frmSetPassword::TabUsers_Click()
{
    showSlot(selectedSlot());
}

// Showing a slot may write to the table, since shownUserType replaces a type other than 0 or 1;
// its result is therefore a valid index here. Of the password boxes only the current one is
// emptied, while the new password, its repetition and the administrator's stay as typed when the
// tab changes. The name appears as stored, with its padding, and is trimmed when it is saved.
void frmSetPassword::showSlot(int slot)
{
    frUser->setTitle(T("Kullanıcı") + QLatin1Char(' ') + QString::number(slot));
    txtUser->setText(m_table.slotName(slot));
    txtOld->clear();
    opsUserType[m_table.shownUserType(slot)]->setChecked(true);
}

// retry is null when no single password box is to blame; the focus is then left to the caller.
// Returning nothing lets the handlers refuse and leave in one statement.
void frmSetPassword::refuse(const QString &message, QLineEdit *retry)
{
    platform::showMessage(message);
    if (retry)
        PasswordBox::selectForRetry(retry);
}

// The exclamation mark is added after the translation, so the text that is looked up must not
// contain it.
QString frmSetPassword::Tx(const char *text) const
{
    return T(text) + QLatin1Char('!');
}

// The current password is checked before the new ones are compared. The two new entries are
// compared as numbers and not as texts, since a password counts by its value, and two spellings of
// the same number agree.
void frmSetPassword::cmdChangeAdminPassword_Click()
{
    using NumericText::numericValue;
    if (!allNumeric({txtOldAdmin, txtNewAdmin, txtNewRAdmin}))
        return refuse(T("Yönetici şifresi olarak sadece sayısal değer giriniz"), nullptr);
    if (!m_table.adminMatches(passwordOf(txtOldAdmin)))
        return refuse(Tx("Mevcut yönetici şifresini doğru olarak giriniz"), txtOldAdmin);
    if (numericValue(txtNewAdmin->text()) != numericValue(txtNewRAdmin->text()))
        return refuse(Tx("Yeni Yönetici şifresini tekrar doğru olarak giriniz"), txtNewRAdmin);
    // A new value that no password column could hold and a write that failed end in the same
    // message.
    const auto password = passwordOf(txtNewAdmin);
    if (!password || !m_table.setAdminPassword(*password))
        return refuse(Tx("Şifre kaydedilemedi"), txtNewAdmin);
    platform::showMessage(Tx("Yönetici şifresi değiştirildi"));
}

// The checks run in the order numbers, name, current password, repetition, administrator's
// password, and setSlot is reached only when all have passed. The slot is read once at the start,
// so the check, the write and the closing message all concern the same one.
void frmSetPassword::cmdChangePassword_Click()
{
    using NumericText::numericValue;
    const int slot = selectedSlot();
    if (!allNumeric({txtOld, txtNew, txtNewR}))
        return refuse(T("Şifre olarak sadece sayısal değer giriniz"), nullptr);
    const QString name = txtUser->text().trimmed();
    // The two cases differ in their message. The name box gets the focus without a selection, so
    // the typed name can be corrected and need not be entered again.
    if (name.isEmpty() || LoginTable::isReservedSlotName(name)) {
        refuse(name.isEmpty() ? T("Lütfen geçerli bir kullanıcı adı giriniz")
                              : T("Kullanıcı adı olarak 'Admin' girilemez"),
               nullptr);
        txtUser->setFocus();
        return;
    }
    if (!m_table.slotPasswordMatches(slot, passwordOf(txtOld)))
        return refuse(Tx("Mevcut kullanıcı şifresini doğru olarak giriniz"), txtOld);
    if (numericValue(txtNew->text()) != numericValue(txtNewR->text()))
        return refuse(Tx("Yeni kullanıcı şifresini tekrar doğru olarak giriniz"), txtNewR);
    // The administrator box is not checked for being numeric: a text without a leading
    // number counts as 0.
    const double admin = NumericText::leadingValueToBlank(txtAdminPassword->text());
    // An empty administrator box is thus tried as the password 0; it does not skip the check.
    if (!m_table.adminMatches(NumericText::asPassword(admin)))
        return refuse(
            Tx("Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir"),
            txtAdminPassword);
    const auto password = passwordOf(txtNew);
    // Radio buttons with the same parent exclude each other and showSlot has checked one of them,
    // so testing the first is enough.
    const int userType = opsUserType[0]->isChecked() ? 0 : 1;
    // Name, password and type are written together. To change only the name or the type, the
    // current password can be entered again as the new one.
    if (!password || !m_table.setSlot(slot, name, *password, userType))
        return refuse(Tx("Şifre kaydedilemedi"), txtNew);
    // The message is joined from separately translated pieces around the number; untranslated,
    // slot 3 gives "Kullanıcı 3 şifresi değiştirildi!".
    platform::showMessage(T("Kullanıcı") + QLatin1Char(' ') + QString::number(slot)
                          + QLatin1Char(' ') + Tx("şifresi değiştirildi"));
}

void frmSetPassword::cmdClose_Click()
{
    reject();
}
