/*
 * Edits the time zone limits held in one recordset row, which the caller owns and which must
 * outlive the window. Text fields and check boxes are tied to columns by index, through textColumn
 * and checkColumn; showRow fills them and storeTexts and storeCheck carry changes back. These
 * stores only set values in the row; cmdClose_Click is the one place that writes it to the
 * database, and only for certain callers. m_showing keeps the filling of the controls from
 * counting as typing, and m_fullRights blocks each store. After construction no panel is visible
 * and editing is locked, so the caller must call showPanelFor and setFullRights.
 */
#include "admin/personnel/frmTimeZoneSettings.h"

#include "platform/ui/ControlName.h"
#include "admin/personnel/SaveFailure.h"
#include "platform/db/Recordset.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/PickerFormat.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "suite/Language.h"
#include "suite/NumericText.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

using platform::ui::named;
using platform::db::Recordset;

namespace {

// The position here is the txtFields index: 0 and 1 are dates, 2 and 3 times with seconds, 4 to 8
// times without, 9 the extra hours. shownText, typedValue, buildControls and the date pickers rely
// on these numbers, so a reordered list would tie fields to other columns.
const char *const TextColumns[] = {"Baslangic Tarihi",  "Bitis Tarihi",      "Baslangic Saati",
                                   "Bitis Saati",       "Pazartesi Baslangic Saati", "Pazartesi Bitis Saati",
                                   "Baslangic Saati 1", "Baslangic Saati 2", "Baslangic Saati 3",
                                   "Ek Saat"};
// Column names, spelled without Turkish letters. WeekdayCaptions holds the shown names in the same
// order, and the two must stay in step: index 1 is the column Sali under the caption Salı.
const char *const Weekdays[] = {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar"};
const char *const WeekdayCaptions[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
// How a field shows its column: dates, times with seconds, times without, a number.
QString shownText(int index, const QVariant &value)
{
    // storeTexts compares the field with this text to find changes, so the form chosen here also
    // decides what counts as unchanged. A time of 08:30:15 in field 4 shows as 08:30, and left
    // alone it keeps its seconds, because nothing is stored.
    if (value.isNull())
        return QString();
    if (index == 9)
        return value.toString();
    const QDateTime at = value.toDateTime();
    // A value that does not read as a date and time is shown as it stands, not hidden.
    if (!at.isValid())
        return value.toString();
    if (index <= 1)
        return platform::DisplayDate(at.date());
    if (index <= 3)
        return at.time().toString(QStringLiteral("HH:mm:ss"));
    return at.time().toString(QStringLiteral("HH:mm"));
}

// What a typed field gives its column. A date is read as the box shows it (the language's
// form), else as the column reads a typed date ("01/01/2014", "01.01.2014", "2014-01-01").
QVariant typedValue(int index, const QString &text)
{
    // An emptied field gives a null value, which clears the column.
    if (text.isEmpty())
        return QVariant();
    if (index <= 1) {
        const QDate date = QLocale().toDate(text, platform::DisplayDateFormat());
        if (date.isValid())
            return date;
    }
    // Times, and dates not in the box's form, go on as plain text; setValue then takes or refuses
    // them.
    return text;
}

// Reading or setting a value needs a current row, so showRow and each store ask this first.
bool onRow(const Recordset &rs)
{
    return rs.state() == 1 && !rs.bof() && !rs.eof();
}

} // namespace

QString frmTimeZoneSettings::textColumn(int index)
{
    return index >= 0 && index < TextCount ? QString::fromUtf8(TextColumns[index]) : QString();
}

// Indexes 0 to 6 are the weekdays, 7 the daily hour limit, and from 8 on the days of the month: 8
// gives Gun1, 38 gives Gun31. An index outside the range gives an empty name.
QString frmTimeZoneSettings::checkColumn(int index)
{
    if (index >= 0 && index < 7)
        return QString::fromUtf8(Weekdays[index]);
    if (index == 7)
        return QStringLiteral("Gunluk Saat Siniri");
    if (index >= 8 && index < CheckCount)
        return QStringLiteral("Gun") + QString::number(index - 7);
    return QString();
}

frmTimeZoneSettings::frmTimeZoneSettings(Recordset &row, const QString &databasePath, const Language &language,
                                         QWidget *parent)
    : QDialog(parent), m_row(row), m_databasePath(databasePath), m_language(language)
{
    setObjectName(QStringLiteral("frmTimeZoneSettings"));
    setWindowTitle(QStringLiteral("Zaman Bölgesi Ayarları"));
    setModal(true);
    buildControls();
    platform::ui::NoDefaultButton(this);
    // The fields are filled while m_showing is set, so opening the window leaves the row unedited.
    showRow();
    platform::ui::TranslateForm(language, this);
    showPanelFor(QVariant());
    setFullRights(false);
}

QString frmTimeZoneSettings::T(const QString &text) const
{
    return m_language.Translate(text);
}

void frmTimeZoneSettings::buildControls()
{
    auto frame = [this](const QString &name, const QString &title) {
        return named(new QGroupBox(title, this), name);
    };
    auto text = [this](QWidget *parent, int index) {
        txtFields[index] = named(new QLineEdit(parent), QStringLiteral("txtFields"), index);
        // Leaving a field or pressing Enter stores quietly: a refused text stays in its field
        // without a message until the window is closed, when storeTexts runs again with report
        // set.
        connect(txtFields[index], &QLineEdit::editingFinished, this, [this] { storeTexts(false); });
        return txtFields[index];
    };
    auto label = [](QWidget *parent, const QString &name, const QString &caption, int index = -1) {
        return named(new QLabel(caption, parent), name, index);
    };

    frTwoDate = frame(QStringLiteral("frTwoDate"), QStringLiteral("İki Tarih Arası"));
    auto *dates = new QGridLayout(frTwoDate);
    dtStart = named(new QDateEdit(frTwoDate), QStringLiteral("dtStart"));
    dtEnd = named(new QDateEdit(frTwoDate), QStringLiteral("dtEnd"));
    for (QDateEdit *picker : {dtStart, dtEnd}) {
        picker->setCalendarPopup(true);
        platform::ui::SetPickerFormat(picker, platform::DisplayDateFormat());
        // The date is set before dateChanged is connected. The slot writes to a text field that is
        // only built further down, so a signal at this point would meet a null pointer.
        picker->setDate(QDate::currentDate());
    }
    connect(dtStart, &QDateEdit::dateChanged, this, &frmTimeZoneSettings::dtStart_CloseUp);
    connect(dtEnd, &QDateEdit::dateChanged, this, &frmTimeZoneSettings::dtEnd_CloseUp);
    dates->addWidget(label(frTwoDate, QStringLiteral("lblTwoDate"), QStringLiteral("Baslangic Tarihi:"), 0), 0, 0);
    dates->addWidget(text(frTwoDate, 0), 0, 1);
    dates->addWidget(dtStart, 0, 2);
    dates->addWidget(label(frTwoDate, QStringLiteral("lblTwoDate"), QStringLiteral("Bitis Tarihi:"), 1), 1, 0);
    dates->addWidget(text(frTwoDate, 1), 1, 1);
    dates->addWidget(dtEnd, 1, 2);

    frTwoHour = frame(QStringLiteral("frTwoHour"), QStringLiteral("İki Saat Arası"));
    auto *hours = new QGridLayout(frTwoHour);
    hours->addWidget(label(frTwoHour, QStringLiteral("lblTwoHour"), QStringLiteral("Baslangic Saati:"), 0), 0, 0);
    hours->addWidget(text(frTwoHour, 2), 0, 1);
    hours->addWidget(label(frTwoHour, QStringLiteral("lblTwoHour"), QStringLiteral("Bitis Saati:"), 1), 1, 0);
    hours->addWidget(text(frTwoHour, 3), 1, 1);
    hours->addWidget(label(frTwoHour, QStringLiteral("lblTwoHourFormat"), QStringLiteral("Format: ss:dd:ss")), 2, 0);
    hours->addWidget(label(frTwoHour, QStringLiteral("lblTwoHourExample"), QStringLiteral("14:30:00")), 2, 1);

    frWeekly = frame(QStringLiteral("frWeekly"), QStringLiteral("Haftalık"));
    auto *weekly = new QGridLayout(frWeekly);
    for (int i = 0; i < 7; ++i) {
        chkFields[i] = named(new QCheckBox(QString::fromUtf8(WeekdayCaptions[i]), frWeekly), QStringLiteral("chkFields"), i);
        // Four days to a column: Monday to Thursday fill the first, and Friday, index 4, starts
        // the second at row 0.
        weekly->addWidget(chkFields[i], i % 4, i / 4);
    }
    chkFields[7] = named(new QCheckBox(QStringLiteral("Günlük Saat Sınırı Aktif"), frWeekly), QStringLiteral("chkFields"), 7);
    weekly->addWidget(chkFields[7], 4, 0, 1, 2);
    weekly->addWidget(label(frWeekly, QStringLiteral("lblWeekly"), QStringLiteral("Başlangıç:"), 0), 5, 0);
    weekly->addWidget(text(frWeekly, 4), 5, 1);
    weekly->addWidget(label(frWeekly, QStringLiteral("lblWeekly"), QStringLiteral("Bitiş:"), 1), 6, 0);
    weekly->addWidget(text(frWeekly, 5), 6, 1);

    frMonthly = frame(QStringLiteral("frMonthly"), QStringLiteral("Aylık"));
    auto *monthly = new QGridLayout(frMonthly);
    for (int day = 1; day <= 31; ++day) {
        // Day 1 sits at index 8, after the seven weekdays and the daily limit; checkColumn takes
        // the same 7 off again.
        const int i = day + 7;
        chkFields[i] = named(new QCheckBox(QStringLiteral("Gün ") + QString::number(day), frMonthly),
                             QStringLiteral("chkFields"), i);
        // Eight days to a column: day 9 goes to row 0 of column 1 and day 31 to row 6 of column 3.
        // The four columns leave row 8 to the two buttons, each two columns wide.
        monthly->addWidget(chkFields[i], (day - 1) % 8, (day - 1) / 8);
    }
    cmdSelectAll = named(new QPushButton(QStringLiteral("Tümünü Seç"), frMonthly), QStringLiteral("cmdSelectAll"));
    cmdCancelAll = named(new QPushButton(QStringLiteral("Tümünü İptal Et"), frMonthly), QStringLiteral("cmdCancelAll"));
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmTimeZoneSettings::cmdSelectAll_Click);
    connect(cmdCancelAll, &QPushButton::clicked, this, &frmTimeZoneSettings::cmdCancelAll_Click);
    monthly->addWidget(cmdSelectAll, 8, 0, 1, 2);
    monthly->addWidget(cmdCancelAll, 8, 2, 1, 2);
    // Connected in one go after the weekly and the monthly boxes exist. Each lambda copies its
    // index, which tells storeCheck the column.
    for (int i = 0; i < CheckCount; ++i)
        connect(chkFields[i], &QCheckBox::toggled, this, [this, i] { storeCheck(i); });

    frMultiHourAllow = frame(QStringLiteral("frMultiHourAllow"), QStringLiteral("Çoklu Saat Geçiş"));
    auto *multi = new QGridLayout(frMultiHourAllow);
    const char *starts[] = {"1. Baslangic Saati:", "2. Baslangıç Saati:", "3. Baslangıç Saati:"};
    for (int k = 0; k < 3; ++k) {
        multi->addWidget(label(frMultiHourAllow, QStringLiteral("lblMultiHour"), QString::fromUtf8(starts[k]), k), k, 0);
        multi->addWidget(text(frMultiHourAllow, 6 + k), k, 1);
    }
    multi->addWidget(label(frMultiHourAllow, QStringLiteral("lblMultiHourFormat"), QStringLiteral("Format: ss:dd")), 3, 0);
    multi->addWidget(label(frMultiHourAllow, QStringLiteral("lblMultiHourExample"), QStringLiteral("14:30")), 3, 1);
    multi->addWidget(label(frMultiHourAllow, QStringLiteral("lblExtraHours"), QStringLiteral("Ek Saat:")), 4, 0);
    multi->addWidget(text(frMultiHourAllow, 9), 4, 1);
    TBarHInsert = named(new QToolBar(frMultiHourAllow), QStringLiteral("TBarHInsert"));
    for (int index = 1; index <= 8; ++index) {
        QAction *action = TBarHInsert->addAction(QString::number(index));
        action->setProperty("index", index);
        connect(action, &QAction::triggered, this, [this, index] { TBarHInsert_ButtonClick(index); });
    }
    multi->addWidget(TBarHInsert, 5, 0, 1, 2);

    cmdClose = named(new QPushButton(QStringLiteral("Kapat"), this), QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &frmTimeZoneSettings::cmdClose_Click);

    auto *layout = new QVBoxLayout(this);
    for (QGroupBox *panel : {frTwoDate, frTwoHour, frWeekly, frMonthly, frMultiHourAllow})
        layout->addWidget(panel);
    layout->addStretch();
    layout->addWidget(cmdClose);
}

// Disabling the panels locks the controls, and the stores test the flag as well. The Close button
// lies outside the panels and stays usable without rights.
void frmTimeZoneSettings::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    for (QGroupBox *panel : {frTwoDate, frTwoHour, frWeekly, frMonthly, frMultiHourAllow})
        panel->setEnabled(fullRights);
}

void frmTimeZoneSettings::showPanelFor(const QVariant &type)
{
    QGroupBox *shown = nullptr;
    // Two types can share a panel: 1 and 2 show the dates, 3 and 4 the hours. A null type, or a
    // number without a case such as 7, leaves shown null, and then all five panels are hidden.
    if (!type.isNull()) {
        switch (type.toInt()) {
        case 1:
        case 2:
            shown = frTwoDate;
            break;
        case 3:
        case 4:
            shown = frTwoHour;
            break;
        case 5:
            shown = frWeekly;
            break;
        case 6:
            shown = frMonthly;
            break;
        case 8:
            shown = frMultiHourAllow;
            break;
        default:
            break;
        }
    }
    for (QGroupBox *panel : {frTwoDate, frTwoHour, frWeekly, frMonthly, frMultiHourAllow})
        panel->setVisible(panel == shown);
    // The window is fitted to the one panel left visible, as the five take very different room.
    adjustSize();
}

void frmTimeZoneSettings::showRow()
{
    const bool row = onRow(m_row);
    // setChecked and setDate send the same signals as the operator's clicks. Without the flag,
    // filling the controls would write into the row and mark it as edited.
    m_showing = true;
    for (int i = 0; i < TextCount; ++i)
        txtFields[i]->setText(row ? shownText(i, m_row.value(textColumn(i))) : QString());
    for (int i = 0; i < CheckCount; ++i)
        chkFields[i]->setChecked(row && m_row.value(checkColumn(i)).toInt() != 0);
    // The pickers start on the row's dates.
    for (auto [picker, index] : {std::pair{dtStart, 0}, std::pair{dtEnd, 1}}) {
        const QDate date = row ? m_row.value(textColumn(index)).toDateTime().date() : QDate();
        // A row without a date leaves the picker where it was, which is today's date when the
        // window opens.
        if (date.isValid())
            picker->setDate(date);
    }
    m_showing = false;
}

void frmTimeZoneSettings::storeCheck(int index)
{
    if (m_showing || !m_fullRights || !onRow(m_row))
        return;
    // Each box is stored as soon as it is toggled, so closing has only the texts left to collect.
    m_row.setValue(checkColumn(index), chkFields[index]->isChecked());
}

bool frmTimeZoneSettings::storeTexts(bool report)
{
    // True here means that nothing stands in the way of closing: without rights or without a
    // current row there is nothing to store.
    if (m_showing || !m_fullRights || !onRow(m_row))
        return true;
    for (int i = 0; i < TextCount; ++i) {
        const QString column = textColumn(i);
        const QString text = txtFields[i]->text().trimmed();
        // Untouched fields are skipped, hidden ones included. Setting them again would put the row
        // in edit mode, and cmdClose_Click would then write a row nobody changed.
        if (text == shownText(i, m_row.value(column)))
            continue;
        QVariant value = typedValue(i, text);
        // The extra hours are a whole number the toolbar could give, never a rounded fraction.
        if (i == ExtraHoursIndex && !value.isNull()) {
            const auto hours = NumericText::typedWhole(text, 1, MaxExtraHours);
            if (!hours) {
                if (report) {
                    platform::showMessage(personnel::refusedValueMessage(m_language, column,
                                                                         platform::db::Reason::WrongType));
                    txtFields[i]->setFocus();
                    return false;
                }
                continue;
            }
            value = *hours;
        }
        // With report set, the first refused value ends the pass with the focus on its field.
        // Fields before it are already set in the row, fields after it are not yet looked at.
        if (!m_row.setValue(column, value) && report) {
            platform::showMessage(personnel::refusedValueMessage(m_language, column, m_row));
            txtFields[i]->setFocus();
            return false;
        }
    }
    return true;
}

// Without rights the window just closes. With them, a refused text or a failed write keeps it
// open, so the operator can correct the value or try again.
void frmTimeZoneSettings::cmdClose_Click()
{
    if (m_fullRights) {
        if (!storeTexts(true))
            return;
        // A new row is written by the page's Save, with its limit.
        if ((Tag == QLatin1String("G") || Tag == QLatin1String("U")) && !m_newRowPending && onRow(m_row)
            && m_row.editMode() != Recordset::EditMode::None) {
            // The earlier error is cleared first, so that the reason shown below belongs to this
            // write.
            m_row.clearError();
            if (!m_row.update()) {
                platform::showMessage(
                    personnel::saveFailureMessage(m_language, m_databasePath, m_row.reason()));
                return;
            }
        }
    }
    accept();
}

void frmTimeZoneSettings::closeEvent(QCloseEvent *event)
{
    // Closed from the title bar: the changes stay pending in the row; a text the column cannot
    // take is said, and the window stays with it.
    if (!storeTexts(true)) {
        // Stopping here also keeps the refusal from being told twice, as QDialog::closeEvent calls
        // reject() on a visible window, and reject() stores the texts again.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmTimeZoneSettings::reject()
{
    // Escape: as the title bar.
    if (storeTexts(true))
        QDialog::reject();
}

void frmTimeZoneSettings::cmdSelectAll_Click()
{
    // Starts at 8, so the weekdays and the daily limit on the weekly panel are not touched. Each
    // box that really changes sends toggled and is stored by storeCheck; one already ticked sends
    // nothing.
    for (int i = 8; i < CheckCount; ++i) {
        chkFields[i]->setFocus();
        chkFields[i]->setChecked(true);
    }
}

void frmTimeZoneSettings::cmdCancelAll_Click()
{
    for (int i = 8; i < CheckCount; ++i) {
        chkFields[i]->setFocus();
        chkFields[i]->setChecked(false);
    }
}

void frmTimeZoneSettings::TBarHInsert_ButtonClick(int index)
{
    // Taking the focus first makes a field being typed in finish and store its own text.
    txtFields[9]->setFocus();
    txtFields[9]->setText(QString::number(index));
    // setText does not send editingFinished, so the new number has to be stored by hand.
    storeTexts(false);
}

// Runs on each change of the picker's date, not just when the calendar closes. showRow changes it
// too, and the flag keeps that from writing the row's own date back.
void frmTimeZoneSettings::dtStart_CloseUp()
{
    if (m_showing)
        return;
    txtFields[0]->setFocus();
    // The date takes the way through the text field, in the display form that typedValue tries
    // first, so picked and typed dates are stored alike.
    txtFields[0]->setText(platform::DisplayDate(dtStart->date()));
    storeTexts(false);
}

// The same path as dtStart_CloseUp for field 1. The two dates are not compared with each other
// here.
void frmTimeZoneSettings::dtEnd_CloseUp()
{
    if (m_showing)
        return;
    txtFields[1]->setFocus();
    txtFields[1]->setText(platform::DisplayDate(dtEnd->date()));
    storeTexts(false);
}
