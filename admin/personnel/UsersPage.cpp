#include "admin/personnel/UsersPage.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/LookupList.h"
#include "admin/personnel/PassCountText.h"
#include "admin/personnel/SaveFailure.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "admin/personnel/UserRightsPanel.h"
#include "admin/personnel/frmParameter.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "reader/link/CardIdCoding.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/NumericText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>
#include <optional>
#include <utility>

using platform::ui::named;
using platform::db::Recordset;
using platform::ui::twips;

namespace {

struct GridColumn {
    const char *name;
    int width;
};
constexpr GridColumn UsersColumns[] = {
    {"ID", 450},     {"Kart ID", 850}, {"Adi", 1000},      {"Soyadi", 1000}, {"Grup Adi", 850},
    {"Sirket", 800}, {"Bolum", 800},   {"Departman", 900}, {"Kart Tipi", 700}};

void tell(const QString &text)
{
    platform::showMessage(text);
}

// "Kayıt yapılamadı: <database file> (<why>)".
QString saveFailure(const Language &language, const MainData &data, platform::db::Reason reason)
{
    return DatabaseFailureText(language.Translate(QStringLiteral("Kayıt yapılamadı")), data.databasePath(),
                               language, reason);
}

// The message of a refused write of a user row.
QString userWriteFailure(const Language &language, const MainData &data, const Recordset &users)
{
    if (personnel::isDuplicateKey(users))
        return language.Translate(QStringLiteral("Bu Kart ID veya Kullanıcı ID daha önce girilmiş")) + QStringLiteral(". ")
               + language.Translate(QStringLiteral("Farklı Kullanıcı ID ve Kart ID seçiniz")) + QStringLiteral("!");
    return saveFailure(language, data, users.reason());
}

bool onRow(const Recordset &rs)
{
    return rs.state() == 1 && !rs.bof() && !rs.eof();
}

// A column value as the panel shows it.
QString shownText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// The whole numbers a number column of the panel takes; none for a text column. The card
// number's range is the column's own; the password goes to the readers in eight digits.
std::optional<std::pair<qint64, qint64>> numberRange(const char *column)
{
    const QByteArrayView name(column);
    if (name == "ID")
        return std::pair<qint64, qint64>{1, UsersPage::MaxUserID};
    if (name == "Kart ID")
        return std::pair<qint64, qint64>{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    if (name == "Sifre")
        return std::pair<qint64, qint64>{0, 99999999};
    if (name == "Gecis Sayisi")
        return std::pair<qint64, qint64>{0, personnel::MaxPassCount};
    return std::nullopt;
}

QString idCriterion(const QVariant &id)
{
    return QStringLiteral("[ID] = ") + QString::number(id.toLongLong());
}

} // namespace

// A panel control and the Users column it shows.
struct UsersPage::Binding {
    QLineEdit *text = nullptr;
    QComboBox *list = nullptr;
    const char *column;
    QLabel *caption = nullptr;
};

UsersPage::UsersPage(MainData &data, const Language &language, short &newRecord, short &userEditing,
                     QWidget *parent)
    : QWidget(parent), m_data(data), m_language(language), NewRecord(newRecord), UserEditing(userEditing),
      m_guard({[this] { return m_edited || rowChanged(); },
               [this] {
                   const QString id = platform::trimBlanks(txtFields[1]->text());
                   return id.isEmpty() ? QString() : T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ") + id
                                                         + QStringLiteral(" : ");
               },
               [this](RowGuard::Way way) { return savePending(way); }, [this] { dropPending(); }},
              [this](const QString &text) { return T(text); })
{
    setObjectName(QStringLiteral("UsersPage"));
    buildControls();

    connect(&m_data.UsersView, &Recordset::moveComplete, this, &UsersPage::datUsersDisplay_MoveComplete);
    // Rows read again: the place of the panel's user is known again once the panel follows.
    connect(&m_data.UsersView, &Recordset::reset, this, [this] { m_syncedRow = 0; });
    connect(&m_data.UsersRecordset, &Recordset::moveComplete, this, &UsersPage::showRow);
    connect(&m_data.UsersRecordset, &Recordset::reset, this, &UsersPage::showRow);
    // A lookup table read again (its editor, the language switch) refills its list.
    for (Recordset *rs : {&m_data.DepartmanlarRecordset, &m_data.BolumlerRecordset,
                          &m_data.KartTipleriRecordset, &m_data.SirketlerRecordset,
                          &m_data.GroupsRecordset, &m_data.TimeZoneIDsRecordset})
        connect(rs, &Recordset::reset, this, &UsersPage::fillLookupLists);
    connect(&m_data.GroupsRecordset, &Recordset::rowChanged, this, &UsersPage::fillLookupLists);
    connect(&m_data.GroupsRecordset, &Recordset::rowRemoved, this, &UsersPage::fillLookupLists);
    setFullRights(false);
}

QString UsersPage::T(const QString &text) const
{
    return m_language.Translate(text);
}

void UsersPage::buildControls()
{
    datUsersDisplay = named(new platform::grid::RecordsetModel(this), QStringLiteral("datUsersDisplay"));
    grdRecords = named(new QTableView(this), QStringLiteral("grdRecords"));
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecords->verticalHeader()->setDefaultSectionSize(20);
    datUsersDisplay->attachView(grdRecords);

    auto button = [this](const QString &name, const QString &text, void (UsersPage::*handler)(),
                         int index = -1) {
        auto *b = named(new QPushButton(text, this), name, index);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("Yeni"), &UsersPage::cmdAdd_Click);
    cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("Kaydet"), &UsersPage::cmdUpdate_Click);
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("Sil"), &UsersPage::cmdDelete_Click);
    cmdRefresh = button(QStringLiteral("cmdRefresh"), QStringLiteral("Güncelle"), &UsersPage::cmdRefresh_Click);
    cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("Ara"), &UsersPage::cmdFind_Click);
    cmdLastID = button(QStringLiteral("cmdLastID"), QStringLiteral("Son ID +1"), &UsersPage::cmdLastID_Click);
    cmdGetLastCard = button(QStringLiteral("cmdGetLastCard"), QStringLiteral("Son Kartı Oku"),
                            &UsersPage::cmdGetLastCard_Click);
    cmdGroupTimeZoneSettings =
        button(QStringLiteral("cmdGroupTimeZoneSettings"), QStringLiteral("Kullanıcı Zaman Sınırlama Ayarları"),
               &UsersPage::cmdGroupTimeZoneSettings_Click, 1);

    // The edit panel: two label and field pairs a line.
    auto *panel = named(new QGroupBox(this), QStringLiteral("frUserFields"));
    auto *fields = new QGridLayout(panel);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto place = [&](QWidget *caption, QWidget *field, int line, int pair) {
        fields->addWidget(caption, line, pair * 2);
        if (field)
            fields->addWidget(field, line, pair * 2 + 1);
    };
    auto caption = [&](int index, const char *text) {
        return named(new QLabel(QString::fromUtf8(text), panel), QStringLiteral("lblLabels"), index);
    };
    const char *textCaptions[] = {"", "Personel ID:", "Kart ID:", "Adi:", "Soyadi:", "Sifre:"};
    for (int i = 1; i <= 5; ++i) {
        txtFields[i] = named(new QLineEdit(panel), QStringLiteral("txtFields"), i);
        connect(txtFields[i], &QLineEdit::textEdited, this, &UsersPage::markEdited);
        place(caption(i, textCaptions[i]), txtFields[i], (i - 1) / 2, (i - 1) % 2);
    }
    // The keypad password: 8 characters at most, not shown; a ninth is refused with the reason.
    txtFields[5]->setMaxLength(8);
    txtFields[5]->setEchoMode(QLineEdit::Password);
    connect(txtFields[5], &QLineEdit::inputRejected, this, [this] {
        tell(T(QStringLiteral("Şifre, 0-99999999 arasında bir sayı olmalıdır")) + QStringLiteral("!"));
    });
    place(caption(12, "7 Haneli Sayı"), nullptr, 2, 1);
    auto list = [&](const QString &name, int index, const char *text, int line, int pair) {
        auto *c = named(new QComboBox(panel), name);
        connect(c, &QComboBox::activated, this, &UsersPage::markEdited);
        place(caption(index, text), c, line, pair);
        return c;
    };
    cmbDepartman = list(QStringLiteral("cmbDepartman"), 6, "Departman:", 3, 0);
    cmbBolum = list(QStringLiteral("cmbBolum"), 7, "Bölüm:", 3, 1);
    cmbKartTipi = list(QStringLiteral("cmbKartTipi"), 8, "Görev Tipi:", 4, 0);
    cmbSirket = list(QStringLiteral("cmbSirket"), 9, "Şirket:", 4, 1);
    cmbGroup = list(QStringLiteral("cmbGroup"), 10, "Geçiş Grubu:", 5, 0);
    connect(cmbGroup, &QComboBox::activated, this, &UsersPage::cmbGroup_Click);

    // The personal access limit of group 0.
    lblIndividualGroup = named(new QLabel(QStringLiteral("Kişiye Özel Grup Ayarları:"), panel),
                               QStringLiteral("lblIndividualGroup"));
    fields->addWidget(lblIndividualGroup, 6, 0, 1, 4);
    lblTimeZoneIDUAC = named(new QLabel(QStringLiteral("Sınırlama:"), panel), QStringLiteral("lblTimeZoneIDUAC"));
    cmbTimeZoneIDUAC = named(new QComboBox(panel), QStringLiteral("cmbTimeZoneIDUAC"));
    connect(cmbTimeZoneIDUAC, &QComboBox::activated, this, &UsersPage::markEdited);
    place(lblTimeZoneIDUAC, cmbTimeZoneIDUAC, 7, 0);
    lblAccessCountUAC = named(new QLabel(QStringLiteral("Geçiş Sayısı:"), panel), QStringLiteral("lblAccessCountUAC"));
    txtAccessCountUAC = named(new QLineEdit(panel), QStringLiteral("txtAccessCountUAC"));
    connect(txtAccessCountUAC, &QLineEdit::textEdited, this, &UsersPage::markEdited);
    place(lblAccessCountUAC, txtAccessCountUAC, 7, 1);
    lblAccessCountHint = named(new QLabel(QStringLiteral("(0: Sınırsız, Max: 255)"), panel),
                               QStringLiteral("lblLabels"), 11);
    fields->addWidget(lblAccessCountHint, 8, 2, 1, 2);
    // On a line of its own: its long caption does not widen the fields beside the captions.
    cmdGroupTimeZoneSettings->setParent(panel);
    fields->addWidget(cmdGroupTimeZoneSettings, 9, 0, 1, 4);

    auto *commands = new QGridLayout;
    QPushButton *order[] = {cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdFind, cmdLastID, cmdGetLastCard};
    for (int i = 0; i < 7; ++i)
        commands->addWidget(order[i], i / 4, i % 4);

    m_rights = new UserRightsPanel(m_data, m_language, this);
    m_rights->setCurrentUser([this]() -> std::optional<UserRightsPanel::User> {
        const Recordset &users = m_data.UsersRecordset;
        if (isAdding() || !onRow(users))
            return std::nullopt;
        return UserRightsPanel::User{users.value(QStringLiteral("ID")), users.value(QStringLiteral("Kart ID"))};
    });

    auto *left = new QVBoxLayout;
    left->addWidget(grdRecords, 3);
    left->addLayout(commands);
    left->addWidget(m_rights, 2);
    // Below the panel the panels of the other commands, then their buttons two a row: the
    // page stays within a 1280-pixel screen in every language, the window's strip beside it.
    m_widgetColumn = new QVBoxLayout;
    m_commandGrid = new QGridLayout;
    auto *right = new QVBoxLayout;
    right->addWidget(panel);
    right->addLayout(m_widgetColumn);
    right->addLayout(m_commandGrid);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    // Hidden for a user of a group, the personal-limit controls keep their room, so the
    // commands below them stay where they are.
    for (QWidget *w : std::initializer_list<QWidget *>{lblIndividualGroup, lblTimeZoneIDUAC, cmbTimeZoneIDUAC,
                                                        lblAccessCountUAC, txtAccessCountUAC, lblAccessCountHint,
                                                        cmdGroupTimeZoneSettings}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    showPersonalLimit(QVariant());
}

void UsersPage::addCommandButton(QPushButton *button)
{
    button->setParent(this);
    const int placed = m_commandGrid->count();
    m_commandGrid->addWidget(button, placed / 2, placed % 2);
    button->show();
}

void UsersPage::addCommandWidget(QWidget *widget)
{
    widget->setParent(this);
    m_widgetColumn->addWidget(widget);
    widget->show();
}

void UsersPage::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    for (QLineEdit *edit : {txtFields[1], txtFields[2], txtFields[3], txtFields[4], txtFields[5], txtAccessCountUAC})
        edit->setReadOnly(!fullRights);
    for (QComboBox *list : {cmbDepartman, cmbBolum, cmbKartTipi, cmbSirket, cmbGroup, cmbTimeZoneIDUAC})
        list->setEnabled(fullRights);
    for (QPushButton *b : {cmdGetLastCard, cmdLastID})
        b->setEnabled(fullRights);
    m_rights->setFullRights(fullRights);
    if (isAdding())
        enterAddMode();
    else
        leaveAddMode();
}

bool UsersPage::isAdding() const
{
    return NewRecord == -1;
}

void UsersPage::FormatUsersGrid()
{
    const Recordset &users = m_data.UsersRecordset;
    if (m_total && users.state() == 1)
        m_total->setText(platform::displayNumber(users.recordCount()));
    const Recordset *view = datUsersDisplay->recordset();
    for (const GridColumn &column : UsersColumns) {
        const QString name = QString::fromUtf8(column.name);
        const int index = view ? view->fieldIndex(name) : -1;
        if (index >= 0 && index < datUsersDisplay->columnCount())
            grdRecords->horizontalHeader()->resizeSection(index, twips(column.width));
        // "ID" keeps its name in every language.
        if (name != QLatin1String("ID"))
            datUsersDisplay->setColumnCaption(name, T(name));
    }
}

void UsersPage::fillLookupLists()
{
    LookupList::fill(cmbDepartman, m_data.DepartmanlarRecordset, QStringLiteral("Departman No"), QStringLiteral("Adi"));
    LookupList::fill(cmbBolum, m_data.BolumlerRecordset, QStringLiteral("Bolum No"), QStringLiteral("Adi"));
    LookupList::fill(cmbKartTipi, m_data.KartTipleriRecordset, QStringLiteral("Kart Tipi No"), QStringLiteral("Adi"));
    LookupList::fill(cmbSirket, m_data.SirketlerRecordset, QStringLiteral("Sirket No"), QStringLiteral("Adi"));
    LookupList::fill(cmbGroup, m_data.GroupsRecordset, QStringLiteral("Grup No"), QStringLiteral("Grup Adi"));
    LookupList::fill(cmbTimeZoneIDUAC, m_data.TimeZoneIDsRecordset, QStringLiteral("Gecis Sinirlama Tipi"),
                     QStringLiteral("Adi"));
}

// ---- The panel and the row ----

namespace {
const char *const TextColumns[] = {"", "ID", "Kart ID", "Adi", "Soyadi", "Sifre"};
}

void UsersPage::showRow()
{
    const Recordset &users = m_data.UsersRecordset;
    const bool row = onRow(users);
    auto value = [&](const char *column) {
        return row ? users.value(QString::fromUtf8(column)) : QVariant();
    };
    m_showing = true;
    for (int i = 1; i <= 5; ++i)
        txtFields[i]->setText(shownText(value(TextColumns[i])));
    txtAccessCountUAC->setText(shownText(value("Gecis Sayisi")));
    LookupList::select(cmbDepartman, value("Departman No"));
    LookupList::select(cmbBolum, value("Bolum No"));
    LookupList::select(cmbKartTipi, value("Kart Tipi No"));
    LookupList::select(cmbSirket, value("Sirket No"));
    LookupList::select(cmbGroup, value("Grup No"));
    LookupList::select(cmbTimeZoneIDUAC, value("Gecis Sinirlama Tipi"));
    showPersonalLimit(value("Grup No"));
    m_showing = false;
    m_edited = false;
}

void UsersPage::showPersonalLimit(const QVariant &group)
{
    const bool personal = group.isNull() || group.toLongLong() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{lblIndividualGroup, lblTimeZoneIDUAC, cmbTimeZoneIDUAC,
                                                        lblAccessCountUAC, txtAccessCountUAC, lblAccessCountHint,
                                                        cmdGroupTimeZoneSettings})
        w->setVisible(personal);
}

bool UsersPage::rowChanged() const
{
    // The access-limit editor closed from its title bar leaves its changes in the row.
    const Recordset &users = m_data.UsersRecordset;
    return m_fullRights && users.state() == 1 && users.editMode() == Recordset::EditMode::Editing;
}

void UsersPage::markEdited()
{
    if (!m_showing)
        m_edited = true;
}

bool UsersPage::storePanel()
{
    Recordset &users = m_data.UsersRecordset;
    if (!onRow(users))
        return false;
    const std::pair<QLineEdit *, const char *> texts[] = {
        {txtFields[1], "ID"},      {txtFields[2], "Kart ID"}, {txtFields[3], "Adi"},
        {txtFields[4], "Soyadi"},  {txtFields[5], "Sifre"},   {txtAccessCountUAC, "Gecis Sayisi"}};
    const std::pair<QComboBox *, const char *> lists[] = {
        {cmbDepartman, "Departman No"}, {cmbBolum, "Bolum No"}, {cmbKartTipi, "Kart Tipi No"},
        {cmbSirket, "Sirket No"},       {cmbGroup, "Grup No"},  {cmbTimeZoneIDUAC, "Gecis Sinirlama Tipi"}};

    auto refuse = [&](QWidget *control, const QString &message) {
        tell(message);
        if (users.editMode() == Recordset::EditMode::Editing)
            users.cancelUpdate();
        control->setFocus();
        return false;
    };
    for (const auto &[edit, column] : texts) {
        const QString name = QString::fromUtf8(column);
        const QString text = edit->text();
        if (text == shownText(users.value(name)))
            continue;
        QVariant value = text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed());
        // A number column takes the whole number typed, never a rounded fraction.
        if (const auto range = numberRange(column); range && !value.isNull()) {
            const std::optional<qint64> number = NumericText::typedWhole(text, range->first, range->second);
            if (!number)
                return refuse(edit, personnel::refusedValueMessage(m_language, name, platform::db::Reason::WrongType));
            value = *number;
        }
        if (!users.setValue(name, value))
            return refuse(edit, personnel::refusedValueMessage(m_language, name, users));
    }
    for (const auto &[list, column] : lists) {
        const QString name = QString::fromUtf8(column);
        const QVariant chosen = LookupList::value(list);
        // A number the list does not offer stays as it is.
        if (chosen.isNull() || chosen == users.value(name))
            continue;
        if (!users.setValue(name, chosen))
            return refuse(list, personnel::refusedValueMessage(m_language, name, users));
    }
    return true;
}

bool UsersPage::checkPanel()
{
    if (!NumericText::typedWhole(txtFields[1]->text(), 1, MaxUserID)) {
        tell(T(QStringLiteral("Kullanıcı ID 1-60000 arasında bir sayı olmalıdır")) + QStringLiteral("!"));
        txtFields[1]->setFocus();
        return false;
    }
    if (platform::trimBlanks(txtFields[5]->text()).isEmpty()) {
        txtFields[5]->setText(QStringLiteral("0"));
        m_edited = true;
    }
    // The personal pass count goes to the readers as the group's does.
    const QString typedPasses = txtAccessCountUAC->text();
    const QVariant storedPasses = m_data.UsersRecordset.value(QStringLiteral("Gecis Sayisi"));
    if (!platform::trimBlanks(typedPasses).isEmpty() && typedPasses != shownText(storedPasses)) {
        const std::optional<QString> passes = personnel::passCountText(typedPasses);
        if (!passes) {
            tell(T(QStringLiteral("Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır")) + QStringLiteral("!"));
            txtAccessCountUAC->setFocus();
            return false;
        }
        if (*passes != typedPasses) {
            txtAccessCountUAC->setText(*passes);
            m_edited = true;
        }
    }
    return true;
}

UsersPage::Written UsersPage::writeRow(QString &failure)
{
    Recordset &users = m_data.UsersRecordset;
    const bool adding = users.editMode() == Recordset::EditMode::Adding;
    const QVariant storedId = adding ? QVariant() : users.value(QStringLiteral("ID"));
    if (m_edited && !storePanel())
        return Written::Refused;
    const QVariant id = users.value(QStringLiteral("ID"));
    const bool renumbered = !adding && !storedId.isNull() && storedId.toLongLong() != id.toLongLong();

    // A user's rights are his under his number only: they move with him, and rows left under
    // his new number by no one are not given to him. All of it or none.
    platform::db::Connection &db = m_data.MainConnection;
    const bool transaction = !db.inTransaction();
    if (transaction && !db.beginTrans()) {
        failure = saveFailure(m_language, m_data, db.reason());
        return Written::Refused;
    }
    bool written = true;
    if (adding || renumbered) {
        written = db.execute(QStringLiteral("Delete * From UsersAccess Where ID = ?"), {id}) >= 0;
        if (written && renumbered)
            written = db.execute(QStringLiteral("Update UsersAccess Set ID = ? Where ID = ?"), {id, storedId}) >= 0;
        if (!written)
            failure = saveFailure(m_language, m_data, db.reason());
    }
    // Should the write be rolled back, the row read again gets these again.
    keepSetValues(adding, storedId);
    users.clearError();
    Written result = written ? Written::Yes : Written::Refused;
    if (written && !users.update()) {
        written = false;
        result = personnel::isDuplicateKey(users) ? Written::Duplicate : Written::Refused;
        failure = userWriteFailure(m_language, m_data, users);
    }
    const bool rowWritten = written;
    if (transaction && !db.endTrans(written))
        failure = saveFailure(m_language, m_data, db.reason());
    if (rowWritten && !written) {
        // The row went in but was rolled back: the stored rows are read again and the panel
        // stays on the user it showed (a new user stays new) with what was typed.
        rereadUsers(storedId, adding);
        m_edited = true;
        return Written::Refused;
    }
    if (written) {
        m_edited = false;
        m_kept = {};
    }
    return result;
}

void UsersPage::keepSetValues(bool adding, const QVariant &id)
{
    const Recordset &users = m_data.UsersRecordset;
    m_kept = {adding, id, {}};
    for (int field : users.changedFields())
        m_kept.values.append({users.fieldName(field), users.value(field)});
}

void UsersPage::setKeptValues(bool adding, const QVariant &id)
{
    Recordset &users = m_data.UsersRecordset;
    const bool sameRow = m_kept.adding == adding
                         && (adding || (!id.isNull() && m_kept.id.toLongLong() == id.toLongLong()));
    if (m_kept.values.isEmpty() || !sameRow || !onRow(users))
        return;
    const KeptValues kept = std::exchange(m_kept, {});
    for (const auto &[name, value] : kept.values) {
        if (!users.setValue(name, value)) {
            tell(personnel::refusedValueMessage(m_language, name, users));
            return;
        }
    }
}

void UsersPage::rereadUsers(const QVariant &id, bool adding)
{
    Recordset &users = m_data.UsersRecordset;
    // The row shown anew clears the panel's edit mark.
    const bool edited = m_edited;
    QStringList typed;
    for (QLineEdit *edit : {txtFields[1], txtFields[2], txtFields[3], txtFields[4], txtFields[5],
                            txtAccessCountUAC})
        typed << edit->text();
    QList<int> chosen;
    for (QComboBox *list : {cmbDepartman, cmbBolum, cmbKartTipi, cmbSirket, cmbGroup, cmbTimeZoneIDUAC})
        chosen << list->currentIndex();
    // Users that cannot be read now leave the grid on the user it showed; the refusal is said,
    // and the next Save reads the users again first and says a read that fails.
    if (users.requery())
        positionOn(id);
    if (adding)
        (void)users.addNew();
    else if (!id.isNull())
        (void)users.find(idCriterion(id), Recordset::FindStart::FirstRow);
    setKeptValues(adding, id);
    m_showing = true;
    int i = 0;
    for (QLineEdit *edit : {txtFields[1], txtFields[2], txtFields[3], txtFields[4], txtFields[5],
                            txtAccessCountUAC})
        edit->setText(typed.value(i++));
    i = 0;
    for (QComboBox *list : {cmbDepartman, cmbBolum, cmbKartTipi, cmbSirket, cmbGroup, cmbTimeZoneIDUAC})
        list->setCurrentIndex(chosen.value(i++));
    showPersonalLimit(LookupList::value(cmbGroup));
    m_showing = false;
    m_edited = edited;
}

bool UsersPage::saveRow(bool dropDuplicate)
{
    Recordset &users = m_data.UsersRecordset;
    if (!onRow(users) || !checkPanel())
        return false;
    UserEditing = -1;
    const short modeEditing = isAdding() ? -1 : 0;
    QString failure;
    const Written written = writeRow(failure);
    if (!failure.isEmpty())
        tell(failure);
    if (written != Written::Yes && !(written == Written::Duplicate && dropDuplicate)) {
        // The edit stays for the operator to mend.
        if (!isAdding())
            users.cancelUpdate();
        UserEditing = modeEditing;
        return false;
    }
    // A duplicate on Save: the change is dropped (a new row goes, an existing row keeps what
    // is stored).
    if (written == Written::Duplicate)
        users.cancelUpdate();
    const QVariant shownId = onRow(users) ? users.value(QStringLiteral("ID")) : QVariant();
    UserEditing = 0;
    m_edited = false;
    NewRecord = 0;
    (void)rereadAll(shownId); // a failed re-read is said by it
    FormatUsersGrid();
    leaveAddMode();
    return written == Written::Yes;
}

bool UsersPage::savePending(RowGuard::Way way)
{
    Recordset &users = m_data.UsersRecordset;
    if (way == RowGuard::Way::Ask)
        return saveRow(false);
    // A move of the grid: the row is written, the lists stay as they are.
    if (!checkPanel())
        return false;
    QString failure;
    if (writeRow(failure) == Written::Yes)
        return true;
    if (!failure.isEmpty())
        tell(failure);
    users.cancelUpdate();
    return false;
}

void UsersPage::dropPending()
{
    m_edited = false;
    m_kept = {};
    if (m_data.UsersRecordset.state() == 1)
        m_data.UsersRecordset.cancelUpdate();
    if (isAdding()) {
        UserEditing = 0;
        leaveAddMode();
    }
    showRow();
}

bool UsersPage::settlePendingEdit(AskedFrom from)
{
    if (!m_fullRights) {
        // Nothing can be saved: what the panel holds goes.
        if (m_edited)
            dropPending();
        return true;
    }
    if (!m_guard.settle(RowGuard::Way::Ask,
                        from == AskedFrom::AnotherPage ? T(QStringLiteral("Kullanıcı Ayarları")) : QString()))
        return false;
    if (isAdding()) {
        // A new row with nothing typed into it goes without a word.
        dropPending();
    }
    return true;
}

bool UsersPage::saveShownUser()
{
    if (!m_fullRights) {
        if (m_edited)
            dropPending();
        return true;
    }
    // A new user is not acted on: his row is written by Save only.
    if (isAdding())
        return false;
    if (!m_edited && !rowChanged())
        return true;
    return saveRow(false);
}

QVariant UsersPage::shownUserId() const
{
    const Recordset &users = m_data.UsersRecordset;
    if (!isAdding() && onRow(users))
        return users.value(QStringLiteral("ID"));
    const Recordset &view = m_data.UsersView;
    return onRow(view) ? view.value(QStringLiteral("ID")) : QVariant();
}

void UsersPage::positionOn(const QVariant &id)
{
    Recordset &view = m_data.UsersView;
    if (view.state() != 1)
        return;
    const bool searched = id.isNull() || view.find(idCriterion(id), Recordset::FindStart::FirstRow);
    if (searched && !id.isNull() && !view.eof())
        return;
    // Not found, or not read: the first user is shown, and a read that failed is said.
    const bool moved = view.moveFirst();
    if (!searched || !moved)
        tellUnread(view.reason());
}

bool UsersPage::showUser(const QVariant &id)
{
    Recordset &view = m_data.UsersView;
    if (id.isNull() || view.state() != 1)
        return false;
    const QVariant shown = shownUserId();
    const bool searched = view.find(idCriterion(id), Recordset::FindStart::FirstRow);
    if (searched && onRow(view))
        return true;
    // Not found, or not read (said): the user shown before stays.
    if (!searched)
        tellUnread(view.reason());
    positionOn(shown);
    return false;
}

bool UsersPage::usersReadable(platform::db::Reason *why)
{
    // One read of the table the lists hold: held by another program past the wait, it fails
    // here after one wait, and the lists keep the rows they have.
    Recordset probe;
    if (probe.open(m_data.MainConnection, QStringLiteral("Select ID From Users Where ID = ?"),
                   Recordset::LockType::ReadOnly, {shownUserId().toLongLong()}))
        return true;
    *why = probe.reason();
    return false;
}

void UsersPage::tellUnread(platform::db::Reason reason)
{
    tell(DatabaseFailureText(T(QStringLiteral("Kullanıcı okunamadı")), m_data.databasePath(), m_language, reason));
}

bool UsersPage::rereadAll(const QVariant &id)
{
    platform::db::Reason reason = platform::db::Reason::None;
    if (!usersReadable(&reason)) {
        tellUnread(reason);
        return false;
    }
    bool read = true;
    for (Recordset *rs : {&m_data.KartTipleriRecordset, &m_data.DepartmanlarRecordset, &m_data.BolumlerRecordset,
                          &m_data.SirketlerRecordset, &m_data.UsersRecordset, &m_data.UsersView}) {
        if (!rs->requery() && read) {
            read = false;
            reason = rs->reason();
        }
    }
    datUsersDisplay->setRecordset(&m_data.UsersView);
    positionOn(id);
    if (!read)
        tellUnread(reason);
    return read;
}

void UsersPage::datUsersDisplay_MoveComplete()
{
    if (UserEditing == -1 || m_following)
        return;
    Recordset &view = m_data.UsersView;
    Recordset &users = m_data.UsersRecordset;
    view.clearError();
    const QVariant id = onRow(view) ? view.value(QStringLiteral("ID")) : QVariant();
    // A row whose user cannot be read (another program held the database past the wait).
    if (onRow(view) && id.isNull())
        return keepShownUser(view, users.absolutePosition());
    const bool sameUser = onRow(users) && !id.isNull() && users.value(QStringLiteral("ID")) == id
                          && users.editMode() != Recordset::EditMode::Adding;
    if (!sameUser) {
        if (!m_guard.settle(RowGuard::Way::Write)) {
            // The edit stays: the grid goes back to the user being edited.
            m_following = true;
            const QVariant editedId = users.value(QStringLiteral("ID"));
            if (!editedId.isNull() && !view.find(idCriterion(editedId), Recordset::FindStart::FirstRow))
                tellUnread(view.reason());
            m_following = false;
            return;
        }
        if (users.state() == 1) {
            const int shown = users.absolutePosition();
            users.clearError();
            if (id.isNull()) {
                if (!users.moveFirst())
                    return keepShownUser(users, shown);
            } else if (!users.find(idCriterion(id), Recordset::FindStart::FirstRow)
                     && users.errorNumber() != platform::db::Error::None)
                return keepShownUser(users, shown);
        }
    }
    m_rights->OpenUserRightsView(id);
    if (sameUser && !m_edited)
        showRow();
    m_syncedRow = view.absolutePosition();
}

void UsersPage::keepShownUser(const Recordset &unread, int usersPosition)
{
    const platform::db::Reason reason = unread.reason();
    const bool said = unread.errorNumber() != platform::db::Error::None;
    // Both lists back on the user shown before, by the places they had (nothing is read).
    Recordset &users = m_data.UsersRecordset;
    // A place no longer in range leaves a list where it is; the user not read is said below.
    if (users.state() == 1 && usersPosition > 0 && users.absolutePosition() != usersPosition)
        (void)users.setAbsolutePosition(usersPosition);
    if (m_syncedRow > 0) {
        m_following = true;
        (void)m_data.UsersView.setAbsolutePosition(m_syncedRow);
        m_following = false;
    }
    if (said)
        tell(DatabaseFailureText(T(QStringLiteral("Kullanıcı okunamadı")), m_data.databasePath(), m_language,
                                 reason));
}

// ---- The buttons ----

void UsersPage::enterAddMode()
{
    emit addModeChanged(true);
    m_rights->setNewUserPending(true);
    cmdAdd->setText(T(QStringLiteral("Vazgeç")));
    cmdAdd->setEnabled(m_fullRights);
    cmdUpdate->setEnabled(m_fullRights);
    cmdDelete->setEnabled(false);
    cmdRefresh->setEnabled(false);
    cmdFind->setEnabled(false);
    grdRecords->setEnabled(false);
}

void UsersPage::leaveAddMode()
{
    NewRecord = 0;
    m_kept = {};
    emit addModeChanged(false);
    m_rights->setNewUserPending(false);
    cmdAdd->setText(T(QStringLiteral("Yeni")));
    for (QPushButton *b : {cmdUpdate, cmdAdd, cmdDelete})
        b->setEnabled(m_fullRights);
    cmdRefresh->setEnabled(true);
    cmdFind->setEnabled(true);
    grdRecords->setEnabled(true);
}

void UsersPage::reopenRights()
{
    const Recordset &view = m_data.UsersView;
    m_rights->OpenUserRightsView(onRow(view) ? view.value(QStringLiteral("ID")) : QVariant());
}

void UsersPage::discardNewRow()
{
    if (isAdding()) {
        UserEditing = 0;
        m_data.UsersRecordset.cancelUpdate();
        leaveAddMode();
    }
    UserEditing = 0;
}

void UsersPage::cmdAdd_Click()
{
    if (!m_fullRights)
        return;
    Recordset &users = m_data.UsersRecordset;
    if (isAdding()) {
        UserEditing = 0;
        users.cancelUpdate();
        NewRecord = 0;
        leaveAddMode();
        showRow();
        return;
    }
    if (users.state() != 1)
        return;
    if (users.recordCount() > MaxUserID) {
        tell(T(QStringLiteral("En fazla 60000 kullanıcı tanımlanabilir")));
        return;
    }
    if (!m_guard.settle(RowGuard::Way::Write))
        return;
    NewRecord = -1;
    UserEditing = -1;
    if (!users.addNew()) {
        NewRecord = 0;
        UserEditing = 0;
        return;
    }
    enterAddMode();
}

void UsersPage::cmdUpdate_Click()
{
    Recordset &users = m_data.UsersRecordset;
    if (!m_fullRights)
        return;
    // A re-read that failed (after a save the full disk or the unwritable file refused, or
    // while another program held the database) left the user table unread: it is read again,
    // with what the panel shows, and the save goes on once it reads.
    const auto unread = [&users] {
        return !onRow(users) && (users.state() != 1 || users.errorNumber() != platform::db::Error::None);
    };
    if (unread()) {
        if (!isAdding() && platform::trimBlanks(txtFields[1]->text()).isEmpty()) {
            // The panel shows no user to save: it shows the user read, to be edited. One
            // that cannot be read is said below.
            platform::db::Reason ignored = platform::db::Reason::None;
            (void)rereadLists(&ignored);
            if (onRow(users))
                return;
        } else {
            const short editing = UserEditing;
            UserEditing = -1;
            rereadUsers(shownUserId(), isAdding());
            UserEditing = editing;
        }
    }
    // A Save that cannot write says why: the user table could not be read (another program
    // held it), or it holds no user to save.
    if (!onRow(users)) {
        if (unread())
            tell(saveFailure(m_language, m_data, users.reason()));
        else if (users.recordCount() <= 0)
            tell(T(QStringLiteral("Kullanıcı veritabanı boş")) + QStringLiteral(", ")
                 + T(QStringLiteral("Öncelikle kullanıcı girişi yapınız")) + QStringLiteral("!"));
        return;
    }
    if (isAdding()
        && !platform::askYesNo(T(QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz")) + QStringLiteral("?"),
                               platform::PromptIcon::None))
        return;
    saveRow(true);
}

void UsersPage::cmdDelete_Click()
{
    Recordset &users = m_data.UsersRecordset;
    Recordset &view = m_data.UsersView;
    if (!m_fullRights || isAdding() || !onRow(view))
        return;
    if (!platform::askYesNo(T(QStringLiteral("Bu kullanıcıyı silmek istiyor musunuz")) + QStringLiteral("?\r\n")
                                + T(QStringLiteral("NOT")) + QStringLiteral(": ")
                                + T(QStringLiteral("Kullanıcı cihazlardan da silinmelidir")) + QStringLiteral("!"),
                            platform::PromptIcon::None))
        return;
    const QVariant id = view.value(QStringLiteral("ID"));
    const auto refused = [this](platform::db::Reason reason) {
        tell(DatabaseFailureText(T(QStringLiteral("Kullanıcı silinemedi")), m_data.databasePath(), m_language,
                                 reason));
    };
    // The user is deleted on the row the panel shows him on; a row that cannot be found for
    // him (another program holds the table) leaves the panel where it was.
    if (!onRow(users) || users.value(QStringLiteral("ID")) != id) {
        const int shown = users.absolutePosition();
        users.clearError();
        if (!users.find(idCriterion(id), Recordset::FindStart::FirstRow) || users.eof()) {
            const platform::db::Reason reason = users.reason();
            const bool failed = users.errorNumber() != platform::db::Error::None;
            if (shown > 0)
                (void)users.setAbsolutePosition(shown); // rows already read: the panel's user again
            if (failed)
                refused(reason);
            return;
        }
    }

    // The rights rows first, then the user: both or neither. The row's unsaved values come back
    // should the delete be refused.
    platform::db::Connection &db = m_data.MainConnection;
    const bool transaction = !db.inTransaction();
    if (transaction && !db.beginTrans())
        return refused(db.reason());
    keepSetValues(false, id);
    users.cancelUpdate();
    bool deleted = db.execute(QStringLiteral("Delete * From UsersAccess Where ID = ?"), {id}) >= 0;
    platform::db::Reason failure = deleted ? platform::db::Reason::None : db.reason();
    const bool rowGone = deleted && users.deleteCurrent();
    if (deleted && !rowGone) {
        deleted = false;
        failure = users.reason();
    }
    if (transaction && !db.endTrans(deleted))
        failure = db.reason();
    if (!deleted) {
        refused(failure);
        // Nothing changed: the lists stay and the panel keeps the user and what it holds. A
        // row the list let go of while its delete was rolled back is read again.
        if (rowGone) {
            m_edited = false;
            (void)rereadAll(id); // a failed re-read is said by it
        } else {
            setKeptValues(false, id);
        }
        return;
    }

    // The user after the deleted one, or before it when it was the last.
    const int idField = view.fieldIndex(QStringLiteral("ID"));
    const int row = view.absolutePosition() - 1;
    const QVariant nextId = row + 1 < view.recordCount() ? view.valueAt(row + 1, idField)
                                                         : view.valueAt(row - 1, idField);
    m_edited = false;
    m_kept = {};
    UserEditing = 0;
    (void)rereadAll(nextId); // a failed re-read is said by it
    FormatUsersGrid();
    leaveAddMode();
}

void UsersPage::cmdRefresh_Click()
{
    if (settlePendingEdit())
        reread();
}

void UsersPage::reread()
{
    platform::db::Reason reason = platform::db::Reason::None;
    if (!rereadLists(&reason))
        tellUnread(reason);
}

bool UsersPage::rereadLists(platform::db::Reason *why)
{
    UserEditing = 0;
    // Users that cannot be read now leave the lists and the panel as they are.
    if (!usersReadable(why))
        return false;
    const QVariant id = shownUserId();
    Recordset &users = m_data.UsersRecordset;
    m_edited = false;
    if (users.state() == 1)
        users.cancelUpdate();
    NewRecord = 0;
    bool read = users.requery();
    *why = users.reason();
    if (!m_data.UsersView.requery() && read) {
        read = false;
        *why = m_data.UsersView.reason();
    }
    datUsersDisplay->setRecordset(&m_data.UsersView);
    positionOn(id);
    FormatUsersGrid();
    leaveAddMode();
    return read;
}

void UsersPage::cmdLastID_Click()
{
    if (!m_fullRights || !isAdding())
        return;
    Recordset ids;
    if (!ids.open(m_data.MainConnection, QStringLiteral("select ID from Users Order By ID"))) {
        tellUnread(ids.reason());
        return;
    }
    if (ids.recordCount() < 1) {
        txtFields[1]->setText(QStringLiteral("1"));
        m_edited = true;
        return;
    }
    if (!ids.moveLast()) {
        tellUnread(ids.reason());
        return;
    }
    const qint64 highest = ids.value(QStringLiteral("ID")).toLongLong();
    if (highest < MaxUserID) {
        txtFields[1]->setText(QString::number(highest + 1));
        m_edited = true;
        return;
    }
    tell(T(QStringLiteral("Son Kulanıcı ID'si 60000'e ulaşmış")) + QStringLiteral(", ")
         + T(QStringLiteral("Kullanıcı ID değeri 60000'i geçemez")));
}

void UsersPage::cmdGetLastCard_Click()
{
    if (!m_fullRights || !m_reader.link || !m_reader.commands || !m_reader.ensureConnected)
        return;
    if (!isAdding()
        && platform::Prompt::instance().message(T(QStringLiteral("Kart ID değiştirilecek")) + QStringLiteral(", ")
                                                    + T(QStringLiteral("Onaylıyor musunuz")) + QStringLiteral("?"),
                                                platform::PromptButtons::YesNoCancel)
               != platform::PromptAnswer::Yes)
        return;
    const reader::LinkJob job(*m_reader.link);
    if (!job.granted())
        return tell(T(reader::LinkJob::inUseText()));
    // The connect step has told the operator why when the link stays down.
    if (!m_reader.ensureConnected())
        return;
    const qint16 device = m_reader.currentDevice ? m_reader.currentDevice() : qint16(1);
    const bool serial = m_reader.serialSelected && m_reader.serialSelected();
    const QString reply =
        serial ? m_reader.commands->GetLastCardSerial(device) : m_reader.commands->GetLastCardTcp(device);
    m_reader.link->EndBusy();
    const std::optional<qint32> card = reader::CardIdCoding::fromReaderDigits(reply.toLatin1());
    if (!card) {
        tell(T(QStringLiteral("Son okutulan Kart ID cihazdan alınamadı")) + QStringLiteral("!"));
        return;
    }
    txtFields[2]->setText(QString::number(*card));
    txtFields[2]->setFocus();
    m_edited = true;
}

void UsersPage::cmdFind_Click()
{
    UserEditing = 0;
    if (isAdding())
        return;
    // The list searched has a connection of its own, so that a search through many rows
    // runs aside while the windows paint.
    platform::db::Connection own;
    const bool ownConnection = own.openReadOnly(m_data.databasePath());
    Recordset found;
    (void)found.open(ownConnection ? own : m_data.MainConnection, // a failure is said below
               // The users' own columns are named, so that a sort by one of them is not ambiguous.
               QStringLiteral("SELECT Users.ID AS ID, Users.[Kart ID] AS [Kart ID], Users.Adi AS Adi, "
                              "Users.Soyadi AS Soyadi, Sirketler.Adi AS Sirket, "
                              "Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi] "
                              "FROM (((Users LEFT JOIN Departmanlar ON Users.[Departman No] = "
                              "Departmanlar.[Departman No]) LEFT JOIN Bolumler ON Users.[Bolum No] = "
                              "Bolumler.[Bolum No]) LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = "
                              "KartTipleri.[Kart Tipi No]) LEFT JOIN Sirketler ON Users.[Sirket No] = "
                              "Sirketler.[Sirket No] Order by Users.ID"));
    if (found.state() != 1)
        return tellUnread(found.reason());
    frmParameter dialog(m_language, this);
    dialog.setRecordset(&found);
    dialog.setWorkAside(ownConnection);
    // The lookup names are shown but not searched.
    const QStringList shownOnly = {QStringLiteral("Sirket"), QStringLiteral("Departman"), QStringLiteral("Bolum"),
                                   QStringLiteral("Kart Tipi")};
    for (int c = 0; c < found.fieldCount(); ++c)
        if (!shownOnly.contains(found.fieldName(c)))
            dialog.cmbSearchCriter->addItem(T(found.fieldName(c)));
    dialog.setWindowTitle(T(QStringLiteral("Personel Arama")));
    dialog.ReturnITEMName = QStringLiteral("ID");
    dialog.ReturnITEMName2 = QString();
    const GridColumn widths[] = {{"ID", 500},     {"Kart ID", 800}, {"Adi", 1100},       {"Soyadi", 1100},
                                 {"Sirket", 1000}, {"Bolum", 1000}, {"Departman", 1000}, {"Kart Tipi", 700}};
    for (const GridColumn &column : widths) {
        const QString name = QString::fromUtf8(column.name);
        const int index = found.fieldIndex(name);
        if (index >= 0)
            dialog.grdSearch->horizontalHeader()->resizeSection(index, twips(column.width));
        if (name != QLatin1String("ID"))
            dialog.datSearch->setColumnCaption(name, T(name));
    }
    dialog.exec();
    if (dialog.OK != 1)
        return;
    showUser(dialog.ReturnITEMValue);
}

void UsersPage::cmbGroup_Click()
{
    showPersonalLimit(LookupList::value(cmbGroup));
}

void UsersPage::cmdGroupTimeZoneSettings_Click()
{
    frmTimeZoneSettings editor(m_data.UsersRecordset, m_data.databasePath(), m_language, this);
    editor.Tag = QStringLiteral("U");
    editor.setNewRowPending(isAdding());
    editor.setFullRights(m_fullRights);
    // The panel follows the type chosen here, saved or not.
    const QVariant chosen = LookupList::value(cmbTimeZoneIDUAC);
    editor.showPanelFor(chosen.isNull() ? m_data.UsersRecordset.value(QStringLiteral("Gecis Sinirlama Tipi")) : chosen);
    editor.exec();
}
