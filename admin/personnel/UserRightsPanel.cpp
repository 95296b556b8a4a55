/*
 * Shows one user's reader rights in a grid and writes the operator's changes to them.
 * OpenUserRightsView keeps the user's ID and opens the recordset in MainData for it. The grid
 * model presents that recordset, and each completed move copies the current row into the device
 * list and the two boxes. Add and Save go the other way, from these controls into the recordset,
 * and then read the view again. The button handlers first ask shownUser, which compares the ID of
 * the opened view with the user the owner's callback reports, so the callback must be set before
 * they can change anything.
 */
#include "admin/personnel/UserRightsPanel.h"

#include "admin/personnel/SaveFailure.h"

#include "platform/ui/CaptionWidth.h"
#include "platform/ui/ControlName.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using platform::ui::named;
using platform::db::Recordset;
using platform::ui::twips;

namespace {

// The name serves both as the field looked up in the recordset and as the text translated for the
// caption.
struct Column {
    const char *name;
    int width; // twips; 0 keeps the bound width
    bool translated;
};
// "Cihaz No" has width 0 because RefreshUsersAccessGrid sizes it after the loop from
// DeviceNumberWidth.
constexpr Column RightsColumns[] = {{"ID", 600, false},
                                    {"Kart ID", 950, true},
                                    {"Cihaz No", 0, true},
                                    {"Giris", 500, true},
                                    {"Cikis", 500, true}};

// Three digits; the caption widens the column to what it needs.
constexpr int DeviceNumberWidth = 450;

// Sorting by device number makes the first row the user's lowest reader, where the view stands
// after a plain re-read.
const QString ViewSql = QStringLiteral("Select ID, [Kart ID], [Cihaz No], Giris, Cikis From UsersAccess "
                                       "Where ID = ? Order By ID, [Cihaz No]");

} // namespace

// Both references are kept, not copied, so the data and the language must outlive the panel. The
// child controls take the panel as their Qt parent and are deleted with it.
UserRightsPanel::UserRightsPanel(MainData &data, const Language &language, QWidget *parent)
    : QGroupBox(QStringLiteral("Bu Kullanıcı İçin Cihaz İzinleri:"), parent),
      m_data(data),
      m_language(language)
{
    setObjectName(QStringLiteral("frUsersAccess"));
    datUsersAccess = named(new platform::grid::RecordsetModel(this), QStringLiteral("datUsersAccess"));
    datUsersAccess->setRecordset(&m_data.UsersAccessRecordset);
    grdUsersAccess = named(new QTableView(this), QStringLiteral("grdUsersAccess"));
    grdUsersAccess->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUsersAccess->setSelectionMode(QAbstractItemView::SingleSelection);
    grdUsersAccess->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdUsersAccess->verticalHeader()->setDefaultSectionSize(20);
    datUsersAccess->attachView(grdUsersAccess);

    auto *caption = named(new QLabel(QStringLiteral("Cihaz No:"), this), QStringLiteral("lblDeviceList"));
    cmbDeviceList = named(new QComboBox(this), QStringLiteral("cmbDeviceList"));
    // The list runs 1 to 255 without gaps, so the index is always the device number less one.
    // chosenDevice and datUsersAccess_MoveComplete convert by that rule and break if an entry is
    // added, left out or sorted differently.
    for (int device = 1; device <= 255; ++device)
        cmbDeviceList->addItem(QString::number(device));
    chkInput = named(new QCheckBox(QStringLiteral("Giriş (Cihaz)"), this), QStringLiteral("chkInput"));
    chkOutput = named(new QCheckBox(QStringLiteral("Çıkış (İkinci Okuyucu)"), this),
                      QStringLiteral("chkOutput"));
    auto button = [this](const QString &name, const QString &text, void (UserRightsPanel::*handler)()) {
        auto *b = named(new QPushButton(text, this), name);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdAddDevice = button(QStringLiteral("cmdAddDevice"), QStringLiteral("Ekle"),
                          &UserRightsPanel::cmdAddDevice_Click);
    cmdUpdateUDevice = button(QStringLiteral("cmdUpdateUDevice"), QStringLiteral("Kaydet"),
                              &UserRightsPanel::cmdUpdateUDevice_Click);
    cmdDeleteDevice = button(QStringLiteral("cmdDeleteDevice"), QStringLiteral("Sil"),
                             &UserRightsPanel::cmdDeleteDevice_Click);
    cmdDeleteDevicesAll = button(QStringLiteral("cmdDeleteDevicesAll"), QStringLiteral("Tüm İzinleri Sil"),
                                 &UserRightsPanel::cmdDeleteDevicesAll_Click);

    // The controls stand below the grid, a few a line, so the panel is no wider than the
    // grid's columns in any language; the longest captions have lines of their own.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdUsersAccess, 1);
    const QList<QList<QWidget *>> lines = {{caption, cmbDeviceList},
                                           {chkInput, chkOutput},
                                           {cmdAddDevice, cmdUpdateUDevice, cmdDeleteDevice},
                                           {cmdDeleteDevicesAll}};
    for (const QList<QWidget *> &controls : lines) {
        auto *line = new QHBoxLayout;
        for (QWidget *control : controls)
            line->addWidget(control);
        // The stretch at the end takes the spare width, so the controls of a line stay together at
        // the left.
        line->addStretch();
        layout->addLayout(line);
    }
    // The grid is never narrower than its columns: card numbers and flags stay whole.
    platform::ui::KeepAllColumnsInView(grdUsersAccess);

    // Connected after the list and boxes exist, because the handler writes into them.
    connect(&m_data.UsersAccessRecordset, &Recordset::moveComplete, this,
            &UserRightsPanel::datUsersAccess_MoveComplete);
    // Starts with the buttons disabled until the owner grants full rights. It needs the four
    // buttons already created.
    setFullRights(false);
}

QString UserRightsPanel::T(const QString &text) const
{
    return m_language.Translate(text);
}

// This setter and setNewUserPending each store one flag and work out the buttons from both, so the
// order of the two calls does not matter.
void UserRightsPanel::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    enableButtons();
}

void UserRightsPanel::setNewUserPending(bool pending)
{
    m_newUserPending = pending;
    enableButtons();
}

void UserRightsPanel::enableButtons()
{
    for (QPushButton *b : {cmdAddDevice, cmdUpdateUDevice, cmdDeleteDevice, cmdDeleteDevicesAll})
        b->setEnabled(m_fullRights && !m_newUserPending);
}

// Guards the handlers even when they are called directly, not through an enabled button.
std::optional<UserRightsPanel::User> UserRightsPanel::shownUser() const
{
    // An empty callback is caught here, since calling an empty std::function throws. A null ID is
    // caught too, because toLongLong would turn it into 0 and let it match a user numbered 0.
    if (!m_fullRights || m_newUserPending || !m_currentUser || m_userId.isNull())
        return std::nullopt;
    const std::optional<User> user = m_currentUser();
    // The IDs are compared as numbers, so variants of different number types still match. If the
    // view was opened for 11 and the callback reports 12, there is no shown user and nothing is
    // written.
    if (!user || user->id.isNull() || user->id.toLongLong() != m_userId.toLongLong())
        return std::nullopt;
    return user;
}

void UserRightsPanel::OpenUserRightsView(const QVariant &userId)
{
    m_userId = userId;
    reopen();
}

// The ID must be stored before this call. A failed open is not told here; cmdUpdateUDevice_Click
// finds it by the state or error number and says so.
void UserRightsPanel::reopen()
{
    Recordset &rights = m_data.UsersAccessRecordset;
    rights.open(m_data.MainConnection, ViewSql, Recordset::LockType::Optimistic, {m_userId});
    datUsersAccess->setRecordset(&rights);
    RefreshUsersAccessGrid();
}

// Runs again after each rebinding in this panel, so that widths and captions fit the columns just
// bound.
void UserRightsPanel::RefreshUsersAccessGrid()
{
    const Recordset *rs = datUsersAccess->recordset();
    for (const Column &column : RightsColumns) {
        const QString name = QString::fromUtf8(column.name);
        const int index = rs ? rs->fieldIndex(name) : -1;
        // The field's index is used as the grid section, so the model must keep the recordset's
        // column order. A field that is not found gives -1 and is left alone.
        if (column.width > 0 && index >= 0 && index < datUsersAccess->columnCount())
            grdUsersAccess->horizontalHeader()->resizeSection(index, twips(column.width));
        if (column.translated)
            datUsersAccess->setColumnCaption(name, T(name));
    }
    // A reader number has three digits: its column is as wide as its caption needs, no more.
    const int device = rs ? rs->fieldIndex(QStringLiteral("Cihaz No")) : -1;
    if (device >= 0 && device < datUsersAccess->columnCount())
        grdUsersAccess->horizontalHeader()->resizeSection(device, twips(DeviceNumberWidth));
    datUsersAccess->setYesNoTexts(T(QStringLiteral("Evet")), T(QStringLiteral("Hayır")));
}

int UserRightsPanel::chosenDevice() const
{
    // With nothing selected the index is -1, which is raised to 0 and gives reader 1; index 6
    // gives reader 7.
    return qMax(0, cmbDeviceList->currentIndex()) + 1;
}

void UserRightsPanel::cmdAddDevice_Click()
{
    const std::optional<User> user = shownUser();
    // The message is only for a view opened without a user. Missing rights, a new user being
    // entered or a mismatch of users return silently.
    if (!user) {
        // No user shown to give the right to.
        if (m_fullRights && !m_newUserPending && m_userId.isNull())
            platform::showMessage(T(QStringLiteral("Kullanıcı veritabanı boş")) + QStringLiteral(", ")
                                  + T(QStringLiteral("Öncelikle kullanıcı girişi yapınız")) + QStringLiteral("!"));
        return;
    }
    const int device = chosenDevice();
    const bool entry = chkInput->checkState() == Qt::Checked;
    const bool exit = chkOutput->checkState() == Qt::Checked;
    // The pair is kept unique: an existing row is changed with Save only.
    Recordset pair;
    // The check uses a recordset of its own, so the shown view does not move and the boxes keep
    // what the operator chose.
    if (!pair.open(m_data.MainConnection,
                   QStringLiteral("Select * From UsersAccess Where ID = ? And [Cihaz No] = ?"),
                   Recordset::LockType::ReadOnly, {user->id, device}))
        return platform::showMessage(personnel::saveFailureMessage(m_language, m_data.databasePath(), pair.reason()));
    // Just after opening, standing at EOF means no row was found; anything else means the pair
    // exists.
    if (!pair.eof())
        return platform::showMessage(
            T(QStringLiteral("Bu kullanıcının bu cihaz için izni zaten var. İzni değiştirmek için Kaydet'e basınız")));
    Recordset &rights = m_data.UsersAccessRecordset;
    if (!rights.addNew())
        return refused();
    const std::pair<const char *, QVariant> values[] = {
        {"ID", user->id}, {"Kart ID", user->cardId}, {"Cihaz No", device}, {"Giris", entry}, {"Cikis", exit}};
    // The first value refused abandons the whole row through refused().
    for (const auto &[column, value] : values)
        if (!rights.setValue(QString::fromUtf8(column), value))
            return refused();
    if (!rights.update())
        return refused();
    rereadOn(device);
}

void UserRightsPanel::rereadOn(int device)
{
    Recordset &rights = m_data.UsersAccessRecordset;
    // The result is kept until the grid is bound and formatted again, so the message appears over
    // an up-to-date grid.
    const bool read = rights.requery();
    datUsersAccess->setRecordset(&rights);
    RefreshUsersAccessGrid();
    // Written, but not read back: the grid's rows are said to be unread.
    if (!read)
        return platform::showMessage(DatabaseFailureText(T(QStringLiteral("Kullanıcı okunamadı")),
                                                         m_data.databasePath(), m_language, rights.reason()));
    if (device > 0)
        (void)rights.find(QStringLiteral("[Cihaz No] = ") + QString::number(device),
                          Recordset::FindStart::FirstRow); // the rows were just read: the new one is among them
}

void UserRightsPanel::tellNotDeleted(platform::db::Reason reason)
{
    platform::showMessage(
        DatabaseFailureText(T(QStringLiteral("Kayıt silinemedi")), m_data.databasePath(), m_language, reason));
}

void UserRightsPanel::refused()
{
    // What the device list and the boxes hold stays for the operator to try again: dropping
    // the new row moves the view to its first row, whose values the boxes would take.
    Recordset &rights = m_data.UsersAccessRecordset;
    // Taken before cancelUpdate, so the message gives the reason for the refused write and not the
    // outcome of the cancel.
    const platform::db::Reason reason = rights.reason();
    const int chosen = cmbDeviceList->currentIndex();
    const Qt::CheckState entry = chkInput->checkState();
    const Qt::CheckState exit = chkOutput->checkState();
    rights.cancelUpdate();
    // Restoring has to follow cancelUpdate, whose move would otherwise overwrite these values.
    cmbDeviceList->setCurrentIndex(chosen);
    chkInput->setCheckState(entry);
    chkOutput->setCheckState(exit);
    platform::showMessage(personnel::saveFailureMessage(m_language, m_data.databasePath(), reason));
}

// Changes the row the grid stands on. The device list is not written: with the row of reader 3
// current and 9 chosen in the list, reader 3 is still the one changed.
void UserRightsPanel::cmdUpdateUDevice_Click()
{
    Recordset &rights = m_data.UsersAccessRecordset;
    const std::optional<User> user = shownUser();
    if (!user)
        return;
    // A view that was read but has no current row returns silently; an unread one gets a message.
    if (rights.state() != 1 || rights.recordCount() < 1 || rights.bof() || rights.eof()) {
        // The rights could not be read (another program held them): said.
        if (rights.state() != 1 || rights.errorNumber() != platform::db::Error::None)
            platform::showMessage(personnel::saveFailureMessage(m_language, m_data.databasePath(), rights.reason()));
        return;
    }
    rights.setValue(QStringLiteral("ID"), user->id);
    rights.setValue(QStringLiteral("Kart ID"), user->cardId);
    rights.setValue(QStringLiteral("Giris"), chkInput->checkState() == Qt::Checked);
    rights.setValue(QStringLiteral("Cikis"), chkOutput->checkState() == Qt::Checked);
    if (!rights.update())
        return refused();
    rereadOn(0);
}

// Deletes the current row without asking, unlike cmdDeleteDevicesAll_Click.
void UserRightsPanel::cmdDeleteDevice_Click()
{
    Recordset &rights = m_data.UsersAccessRecordset;
    if (!shownUser() || rights.state() != 1 || rights.recordCount() < 1 || rights.bof() || rights.eof())
        return;
    if (!rights.deleteCurrent())
        return tellNotDeleted(rights.reason());
    // The row after the deleted one, or the last when it was the last.
    (void)rights.moveNext(); // past the last row it stands at EOF, tested next
    // With readers 1, 2 and 5, deleting 2 leaves the view on 5, while deleting 5 runs to EOF and
    // steps back to 2.
    if (rights.eof() && rights.recordCount() > 0)
        (void)rights.moveLast(); // rows held: the move cannot fail
}

void UserRightsPanel::cmdDeleteDevicesAll_Click()
{
    // The shown user's rows only; without a user nothing is asked or deleted.
    if (!shownUser())
        return;
    if (platform::Prompt::instance().message(
            T(QStringLiteral("Tüm cihazları izin listesinden silmek istiyor musunuz")) + QStringLiteral("?"),
            platform::PromptButtons::YesNoCancel, platform::PromptIcon::Question)
        != platform::PromptAnswer::Yes)
        return;
    // A negative result means failure; zero rows deleted counts as success. shownUser has just
    // confirmed that m_userId is the current user.
    if (m_data.MainConnection.execute(QStringLiteral("Delete * From UsersAccess Where ID = ?"), {m_userId}) < 0)
        return tellNotDeleted(m_data.MainConnection.reason());
    // The rows were deleted through the connection, not through the recordset, so the view is
    // opened anew to drop them.
    reopen();
    (void)m_data.UsersAccessRecordset.moveLast(); // none left: there is no row to stand on
}

// Returning early leaves the list and boxes as they were, for example after the last row is
// deleted.
void UserRightsPanel::datUsersAccess_MoveComplete()
{
    const Recordset &rights = m_data.UsersAccessRecordset;
    // A row being added shows nothing yet.
    if (rights.state() != 1 || rights.bof() || rights.eof() || rights.editMode() == Recordset::EditMode::Adding)
        return;
    const int device = rights.value(QStringLiteral("Cihaz No")).toInt();
    // Device 7 selects index 6; a stored number outside the list, such as 0 or 300, falls back to
    // the first entry.
    cmbDeviceList->setCurrentIndex(device > 0 && device <= cmbDeviceList->count() ? device - 1 : 0);
    // Any nonzero value ticks the box, so a yes stored as -1 reads the same as 1.
    chkInput->setChecked(rights.value(QStringLiteral("Giris")).toInt() != 0);
    chkOutput->setChecked(rights.value(QStringLiteral("Cikis")).toInt() != 0);
}
