/*
 * Grants or deletes the device rights of all users of the current group in one step. Both write
 * buttons take the same path: the group list must hold rows, the operator must answer Yes, and
 * then GroupRights works over the main connection with the number of the current group. The result
 * ends in rightsWritten, which refreshes the rights shown elsewhere and reports the outcome. The
 * window keeps no group of its own: number and name are read from the shared GroupsRecordset at
 * each use, so the row current there decides whose rights change.
 */
#include "admin/personnel/frmDevicePermissions.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/GroupRights.h"
#include "platform/db/Recordset.h"
#include "platform/text/Blanks.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::named;
using platform::db::Recordset;

namespace {

void tell(const QString &text)
{
    platform::showMessage(text);
}

// Any answer but Yes, so No as well as Cancel, gives false and the caller stops before it touches
// the database.
bool askYesNoCancel(const QString &text)
{
    return platform::Prompt::instance().message(text, platform::PromptButtons::YesNoCancel,
                                                 platform::PromptIcon::Question)
           == platform::PromptAnswer::Yes;
}

// The hourglass while the rights are written.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor supplies
    // it however the block is left.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmDevicePermissions::frmDevicePermissions(MainData &data, const Language &language, QWidget *parent)
    : QDialog(parent), m_data(data), m_language(language)
{
    setObjectName(QStringLiteral("frmDevicePermissions"));
    setWindowTitle(QStringLiteral("Cihaz Geçiş İzinleri"));
    setModal(true);

    auto *nameCaption = named(new QLabel(QStringLiteral("Grup Adı:"), this), QStringLiteral("lblGrupAdiCaption"));
    lblGrupAdi = named(new QLabel(this), QStringLiteral("lblGrupAdi"));
    // Set once, when the window is built; the questions call groupName() again and so name the row
    // current at the click.
    lblGrupAdi->setText(groupName());
    auto *listCaption = named(new QLabel(QStringLiteral("Cihaz Listesi:"), this), QStringLiteral("lblDeviceList"));
    lstDeviceList = named(new QListWidget(this), QStringLiteral("lstDeviceList"));
    lstDeviceList->setSelectionMode(QAbstractItemView::MultiSelection);
    // Row k stands for device k + 1, and cmdAddDeviceForAllPersonel_Click counts on it. Sorting
    // the list or putting a row in between would give rights on other devices than the ones shown.
    for (int device = 1; device <= 255; ++device)
        lstDeviceList->addItem(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + QString::number(device));
    // NoUpdate makes the first row current without selecting it; otherwise device 1 could start
    // out chosen without a click.
    lstDeviceList->setCurrentRow(0, QItemSelectionModel::NoUpdate);

    auto *frame = named(new QGroupBox(QStringLiteral("Bu Grup Kullanıcılarına Toplu İzin İşlemleri"), this),
                        QStringLiteral("frPermissions"));
    chkInDeviceAll = named(new QCheckBox(QStringLiteral("Giriş (Ana Okuyucu)"), frame), QStringLiteral("chkInDeviceAll"));
    chkOutDeviceAll =
        named(new QCheckBox(QStringLiteral("Çıkış (İkinci Okuyucu)"), frame), QStringLiteral("chkOutDeviceAll"));
    cmdAddDeviceForAllPersonel =
        named(new QPushButton(QStringLiteral("Bu Grup İçin Seçilen Cihazlara Toplu Geçiş Ver"), frame),
              QStringLiteral("cmdAddDeviceForAllPersonel"));
    cmdDeletePermAllUsers =
        named(new QPushButton(QStringLiteral("Bu Grup Kullanıcılarının Tüm Cihaz İzinlerini Sil"), frame),
              QStringLiteral("cmdDeletePermAllUsers"));
    auto *frameLayout = new QVBoxLayout(frame);
    // The list type is spelled out because check boxes and push buttons have different pointer
    // types, from which a braced list cannot deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{chkInDeviceAll, chkOutDeviceAll, cmdAddDeviceForAllPersonel,
                                                        cmdDeletePermAllUsers})
        frameLayout->addWidget(w);
    cmdClearList = named(new QPushButton(QStringLiteral("Listeyi Temizle"), this), QStringLiteral("cmdClearList"));
    cmdClose = named(new QPushButton(QStringLiteral("Kapat"), this), QStringLiteral("cmdClose"));

    connect(cmdAddDeviceForAllPersonel, &QPushButton::clicked, this,
            &frmDevicePermissions::cmdAddDeviceForAllPersonel_Click);
    connect(cmdDeletePermAllUsers, &QPushButton::clicked, this, &frmDevicePermissions::cmdDeletePermAllUsers_Click);
    connect(cmdClearList, &QPushButton::clicked, this, &frmDevicePermissions::cmdClearList_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDevicePermissions::cmdClose_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(nameCaption, 0, 0);
    layout->addWidget(lblGrupAdi, 0, 1);
    layout->addWidget(listCaption, 1, 0);
    layout->addWidget(lstDeviceList, 2, 0, 3, 1);
    layout->addWidget(frame, 2, 1);
    layout->addWidget(cmdClearList, 3, 1);
    layout->addWidget(cmdClose, 4, 1, Qt::AlignBottom);
    // Both helpers receive the finished window, so a control added to this constructor belongs
    // above them.
    platform::ui::NoDefaultButton(this);
    platform::ui::TranslateForm(language, this);
}

QString frmDevicePermissions::T(const QString &text) const
{
    return m_language.Translate(text);
}

// Static, so it can be asked before a window exists. Both write buttons ask it again, since the
// recordset is shared and can change after the window was built.
bool frmDevicePermissions::groupListEmpty(MainData &data, const Language &language)
{
    const Recordset &groups = data.GroupsRecordset;
    if (groups.state() == 1 && groups.recordCount() > 0)
        return false;
    tell(language.Translate(QStringLiteral("Grup listesi boş")) + QStringLiteral(", ")
         + language.Translate(QStringLiteral("Öncelikle bir grup girişi yapınız")));
    return true;
}

// A filled list may still stand before its first or after its last row, so bof and eof are tested
// before the value is read. Without a current row the number is a null QVariant.
QVariant frmDevicePermissions::groupNumber() const
{
    const Recordset &groups = m_data.GroupsRecordset;
    return groups.state() == 1 && !groups.bof() && !groups.eof() ? groups.value(QStringLiteral("Grup No")) : QVariant();
}

// Blanks around the stored name are trimmed because it is set into the middle of a question.
// Without a current row the name is empty.
QString frmDevicePermissions::groupName() const
{
    const Recordset &groups = m_data.GroupsRecordset;
    return groups.state() == 1 && !groups.bof() && !groups.eof()
               ? platform::trimBlanks(groups.value(QStringLiteral("Grup Adi")).toString())
               : QString();
}

// The checks run from the general to the particular: groups, users, the question, then the chosen
// devices. Each one returns before anything is written, so a click that stops halfway leaves the
// rights as they were.
void frmDevicePermissions::cmdAddDeviceForAllPersonel_Click()
{
    if (groupListEmpty(m_data, m_language))
        return;
    const Recordset &users = m_data.UsersRecordset;
    if (users.state() != 1 || users.recordCount() < 1) {
        tell(T(QStringLiteral("Kullanıcı listesi boş")) + QStringLiteral(", ")
             + T(QStringLiteral("Öncelikle bir kullanıcı girişi yapınız")));
        return;
    }
    if (!askYesNoCancel(T(QStringLiteral("Grup Adı")) + QStringLiteral(": ") + groupName() + QStringLiteral(" : ")
                        + T(QStringLiteral("Bu gruptaki tüm personellere seçilen cihaz yetkilerini eklemek istiyor musunuz"))
                        + QStringLiteral("?")))
        return;
    // Selected rows become device numbers in rising order: with rows 0 and 4 selected the list is
    // 1, 5.
    QList<int> devices;
    for (int k = 0; k < lstDeviceList->count(); ++k)
        if (lstDeviceList->item(k)->isSelected())
            devices << k + 1;
    if (devices.isEmpty()) {
        tell(T(QStringLiteral("Lütfen en az bir cihaz seçimi yapınız")) + QStringLiteral("!"));
        return;
    }
    GroupRights::Result result;
    {
        // The block ends before any message is shown, so the hourglass is gone when the operator
        // has to answer.
        const WaitCursor wait;
        result = GroupRights::grant(m_data.MainConnection, groupNumber(), devices,
                                    chkInDeviceAll->checkState() == Qt::Checked,
                                    chkOutDeviceAll->checkState() == Qt::Checked);
    }
    // The current row goes back to the top while the selection stays, so the same devices can be
    // granted again, for example with other check boxes.
    lstDeviceList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // A group without users is told apart from a failure and returns early, with no refresh of the
    // rights grid.
    if (result.outcome == GroupRights::Outcome::NoUsers) {
        tell(T(QStringLiteral("Bu gruba atanmış bir kullanıcı bulunamadı")) + QStringLiteral(", ")
             + T(QStringLiteral("Öncelikle bu gruba bir kullanıcı atayınız")));
        return;
    }
    rightsWritten(result);
}

// Works on the group alone: neither the selected devices nor the two check boxes play a part, so
// nothing about them is checked.
void frmDevicePermissions::cmdDeletePermAllUsers_Click()
{
    if (groupListEmpty(m_data, m_language))
        return;
    if (!askYesNoCancel(T(QStringLiteral("Grup Adı")) + QStringLiteral(": ") + groupName() + QStringLiteral(" : ")
                        + T(QStringLiteral("Bu gruptaki tüm personellerin tüm cihaz yetkilerini silmek istiyor musunuz"))
                        + QStringLiteral("?")))
        return;
    GroupRights::Result result;
    {
        const WaitCursor wait;
        result = GroupRights::revokeAll(m_data.MainConnection, groupNumber());
    }
    rightsWritten(result);
}

void frmDevicePermissions::rightsWritten(const GroupRights::Result &result)
{
    // The callback is optional, and calling an empty std::function would throw. It runs before the
    // message and after a failed write too, so the grid is read anew by the time the operator sees
    // the outcome.
    if (m_refreshRights)
        m_refreshRights();
    if (result.outcome == GroupRights::Outcome::Failed)
        tell(FailureWithReason(T(QStringLiteral("İşlem Tamamlanamadı")), m_language, result.reason));
    else
        tell(T(QStringLiteral("İşlem Tamamlandı")));
}

// Only the selection is cleared; the two direction check boxes keep their state.
void frmDevicePermissions::cmdClearList_Click()
{
    for (int k = 0; k < lstDeviceList->count(); ++k)
        lstDeviceList->item(k)->setSelected(false);
}

// The write buttons have already done their work on the database, so closing has nothing to save
// or undo.
void frmDevicePermissions::cmdClose_Click()
{
    accept();
}
