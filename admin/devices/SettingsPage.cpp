/*
 * Builds the reader settings page and moves a reader's values between its controls and the device
 * records in memory and on file. A click in the device list lays that reader's record over the
 * page's present values, writes the result to the controls and marks the replaced values. Saving
 * runs the other way, from controls to record to file, and then refills the list. m_replaced holds
 * the marks; they must be set after the controls are filled, since initialize() clears those of
 * the reader's fields. m_link and m_deviceList may be null and are tested before use.
 */
#include "admin/devices/SettingsPage.h"

#include "platform/ui/ControlName.h"
#include "admin/devices/DeviceList.h"
#include "admin/devices/OptionArray.h"
#include "suite/Devices.h"
#include "suite/FailureReason.h"
#include "suite/NumericText.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "reader/link/ReaderLink.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

using namespace NumericText;

using platform::ui::named;

namespace {

using platform::ui::twips;

// The link indicator's background: light green while the link is up, light red otherwise.
const QColor LinkUpColour(128, 255, 128);
const QColor LinkDownColour(255, 128, 128);
// A control that shows its default in place of a value from Config.cfg it cannot take.
const QColor ReplacedColour(255, 255, 153);

// The parity list's items, in the order of their line settings.
const std::array<QString, 3> ParityCaptions = {QStringLiteral("Yok"), QStringLiteral("Tek"), QStringLiteral("Çift")};

// Controls with this tag are enabled only while "Ayarları Değiştir" is ticked.
const QString LockTag = QStringLiteral("CXX");

// The reader address stored when the address box is left blank or "0"; the per-user
// settings can replace it.
const QString BuiltInReaderAddress = QStringLiteral("192.168.1.250");

// Only tags the widget; the enabling is done later by applySettingsLock(). The widget comes back
// in its own type, so a call can be wrapped around the creation of a control.
template <typename W>
W *locked(W *widget)
{
    widget->setProperty("tag", LockTag);
    return widget;
}

// The lock looks at each widget's own tag, so every button of the array gets one.
void lockAll(const OptionArray *options)
{
    for (QRadioButton *button : options->buttons())
        locked(button);
}

// A maxLength of 0 leaves Qt's own limit in place, since setMaxLength(0) would let the box hold no
// text at all.
QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength = 0, int index = -1)
{
    auto *edit = named(new QLineEdit(parent), name, index);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

template <std::size_t N>
std::array<QLineEdit *, N> lineEdits(QWidget *parent, const QString &name)
{
    std::array<QLineEdit *, N> edits{};
    for (std::size_t i = 0; i < N; ++i) {
        edits[i] = lineEdit(parent, name, 0, int(i));
        edits[i]->setFixedWidth(twips(600));
    }
    return edits;
}

// A row of widgets in one cell of a grid, followed by the buttons of an option array.
QHBoxLayout *row(const QList<QWidget *> &widgets, const OptionArray *options = nullptr)
{
    // Made without a parent; the grid or box layout the caller adds it to takes ownership.
    auto *layout = new QHBoxLayout;
    layout->setSpacing(4);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    if (options)
        for (QRadioButton *button : options->buttons())
            layout->addWidget(button);
    // The stretch takes the spare width, so the widgets stay together at the start of the cell
    // instead of spreading over it.
    layout->addStretch();
    return layout;
}

// The buttons of an option array one under the other.
QVBoxLayout *column(const OptionArray *options)
{
    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    for (QRadioButton *button : options->buttons())
        layout->addWidget(button);
    return layout;
}

// The four boxes of an address, read and typed left to right in every language, as the
// address is written: a right-to-left page would turn 192.168.1.1 into 1 1 168 192.
QHBoxLayout *addressRow(const std::array<QLineEdit *, 4> &octets)
{
    // The direction is set on a widget because a layout takes its direction from the widget it
    // belongs to. Adding the octets to its layout makes them children of this widget instead of
    // the frame; their lock tags still work, as applySettingsLock() searches all levels.
    auto *boxes = new QWidget;
    boxes->setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QHBoxLayout(boxes);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QLineEdit *octet : octets)
        layout->addWidget(octet);
    // The outer row keeps the group at the start of the cell: in a right-to-left page the group
    // stands on the right, while the octets inside it still run left to right.
    return row({boxes});
}

// A position outside the list changes nothing, so the earlier choice stays. The port list has 16
// entries: 15 selects port 16, while 16 or -1 is ignored.
void selectListPosition(QComboBox *list, int position)
{
    if (position >= 0 && position < list->count())
        list->setCurrentIndex(position);
}

} // namespace

// buildLinkPanel() must run before buildSettingsFrame(), which places a "Kaydet" button made by
// the first. The lists are filled and the lock is applied once all controls exist. The default
// reader address is read once, here, so a later change of the setting does not reach this page.
// QSettings() finds it by the application's organization and name, which must be set by then.
SettingsPage::SettingsPage(Devices &devices, const QString &programFolder, Translator translate,
                           QWidget *parent)
    : QWidget(parent),
      m_devices(devices),
      m_programFolder(programFolder),
      T(std::move(translate)),
      m_defaultReaderAddress(
          QSettings().value(QStringLiteral("Settings/DefaultReaderAddress"), BuiltInReaderAddress)
              .toString())
{
    buildLinkPanel();
    buildSettingsFrame();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_linkPanel);
    layout->addWidget(frCihazAyar);

    FillLinkLists();
    // The "Ayarları Değiştir" box starts unticked without emitting toggled, so the lock that
    // matches it is applied directly.
    applySettingsLock(false);

    // The operator's own change of a marked control makes its value the one meant.
    auto unmarkOnEdit = [this](QWidget *control) {
        // A mark is found through its control: controlOf() turns each entry's field and index into
        // a box or list, which is compared with the one just edited. An edit in gateway box 2
        // removes only the mark for GateWayAddress with index 2.
        unmarkWhere([this, control](const ReaderSettingsRules::ReplacedValue &r) {
            return controlOf(r.field, r.index) == control;
        });
    };
    // With the three addresses below these are the 17 text boxes controlOf() can return: five
    // single ones and three times four. A box added there must be added here as well, or typing in
    // it would leave its mark standing.
    QList<QLineEdit *> numberBoxes = {txtPort, txtRelayTime, txtSameUserBlock, txtLocalTCPPort,
                                      txtMenuPassword};
    for (const auto *boxes : {&txtGateWayAddress, &txtLocalIPAddress, &txtLocalSubnetMask})
        numberBoxes.append(QList<QLineEdit *>(boxes->begin(), boxes->end()));
    // textEdited comes from the operator's editing and not from setText(), so filling the page in
    // initialize() does not count as an edit. Each connection holds its own copy of unmarkOnEdit,
    // which itself goes out of scope when the constructor ends.
    for (QLineEdit *box : numberBoxes)
        connect(box, &QLineEdit::textEdited, this, [unmarkOnEdit, box] { unmarkOnEdit(box); });
    // activated plays the same part for the lists: setCurrentIndex() does not emit it. It is
    // emitted even when the operator picks the entry already selected, so choosing the shown
    // default again accepts it and removes the mark.
    for (QComboBox *list : {cmbPortNumber, cmbParity})
        connect(list, &QComboBox::activated, this, [unmarkOnEdit, list] { unmarkOnEdit(list); });
}

// The one map from a record field to its control, used both for setting marks and for removing
// them. index matters only for the three address fields, where it goes straight into the array and
// must be 0 to 3. A field without a case gives null, which the callers allow for.
QWidget *SettingsPage::controlOf(ReaderSettingsRules::RecordField field, int index) const
{
    using ReaderSettingsRules::RecordField;
    switch (field) {
    case RecordField::PortNumberIndex: return cmbPortNumber;
    case RecordField::ParityIndex: return cmbParity;
    case RecordField::TCPPort: return txtPort;
    case RecordField::RelayTime: return txtRelayTime;
    case RecordField::SameUserBlock: return txtSameUserBlock;
    case RecordField::GateWayAddress: return txtGateWayAddress[std::size_t(index)];
    case RecordField::LocalIPAddress: return txtLocalIPAddress[std::size_t(index)];
    case RecordField::LocalSubnetMask: return txtLocalSubnetMask[std::size_t(index)];
    case RecordField::LocalTCPPort: return txtLocalTCPPort;
    case RecordField::MenuPassword: return txtMenuPassword;
    }
    return nullptr;
}

// Adds to the marks already there, so a caller that marks a whole set again must clear the old
// marks first, or a field would be listed twice. A field without a control is left out of
// m_replaced too.
void SettingsPage::markReplaced(const ReaderSettingsRules::ReplacedValues &replaced)
{
    for (const ReaderSettingsRules::ReplacedValue &r : replaced) {
        QWidget *control = controlOf(r.field, r.index);
        if (!control)
            continue;
        m_replaced.append(r);
        control->setProperty("replaced", true);
        // name() gives the colour in the form a style sheet reads, here #ffff99.
        control->setStyleSheet(QStringLiteral("background-color: %1;").arg(ReplacedColour.name()));
        // The menu password's box hides what it holds; its tooltip does too.
        const QString value = control == txtMenuPassword ? QString() : QString::number(r.value);
        // For a rejected value of 300 the tooltip ends in ": 300"; when the value is held back,
        // the separator is dropped with it.
        control->setToolTip(T(QStringLiteral("Config.cfg dosyasındaki değer geçersiz, varsayılan değer gösteriliyor"))
                            + (value.isEmpty() ? QString() : QStringLiteral(": ") + value));
    }
}

// Style sheet and tooltip are reset to empty, not to what they were before the mark, so a control
// that can be marked must not carry a style sheet or tooltip of its own.
void SettingsPage::unmarkWhere(
    const std::function<bool(const ReaderSettingsRules::ReplacedValue &)> &match)
{
    // Walks from the end because removeAt() moves the later entries down one place: going forward,
    // removing entry 1 would put entry 2 in its place and the loop would step over it.
    for (qsizetype i = m_replaced.size() - 1; i >= 0; --i) {
        // A copy, because the field and index are still needed after removeAt() has dropped the
        // entry.
        const ReaderSettingsRules::ReplacedValue r = m_replaced.at(i);
        if (!match(r))
            continue;
        m_replaced.removeAt(i);
        if (QWidget *control = controlOf(r.field, r.index)) {
            control->setProperty("replaced", false);
            control->setStyleSheet(QString());
            control->setToolTip(QString());
        }
    }
}

void SettingsPage::buildLinkPanel()
{
    // Laid out for the main window's top band, in its coordinates.
    m_linkPanel = new QWidget(this);
    // The panel has a fixed size and its direct children are placed by coordinates, not by a
    // layout, so widening one means checking its neighbours. The two settings frames, for example,
    // end at 4860 + 5400 = 10260, just before the buttons that start at 10400.
    m_linkPanel->setFixedSize(twips(14325), twips(990));

    opsPortType = new OptionArray(QStringLiteral("opsPortType"),
                                  {QStringLiteral("RS232/485"), QStringLiteral("TCP/IP")},
                                  m_linkPanel);
    opsPortType->button(0)->setGeometry(twips(2640), twips(45), twips(1650), twips(270));
    opsPortType->button(1)->setGeometry(twips(2640), twips(345), twips(1650), twips(270));
    auto *activeCaption = named(new QLabel(QStringLiteral("Aktif:"), m_linkPanel),
                                QStringLiteral("lblCihazAktif"));
    activeCaption->setGeometry(twips(2640), twips(645), twips(900), twips(270));
    chkCihazAktif = named(new QCheckBox(m_linkPanel), QStringLiteral("chkCihazAktif"));
    chkCihazAktif->setGeometry(twips(3600), twips(645), twips(600), twips(270));

    const QStringList frameCaptions = {QStringLiteral("RS232/485 Ayarları"),
                                       QStringLiteral("TCP/IP Ayarları")};
    for (int i = 0; i < 2; ++i) {
        frComOption[i] = named(new QGroupBox(frameCaptions.at(i), m_linkPanel),
                               QStringLiteral("frComOption"), i);
        // Both frames take the same place, since opsPortType_Click() shows at most one of them.
        frComOption[i]->setGeometry(twips(4860), 0, twips(5400), twips(960));
    }

    // Made without a parent, like txtIP and txtPort further down: adding them to a layout that
    // already belongs to a frame makes them children of that frame.
    cmbPortNumber = named(new QComboBox, QStringLiteral("cmbPortNumber"));
    cmbParity = named(new QComboBox, QStringLiteral("cmbParity"));
    cmbBaudRate = named(new QComboBox, QStringLiteral("cmbBaudRate"));
    cmbPortNumber->setMinimumWidth(twips(900));
    cmbParity->setMinimumWidth(twips(1050));
    cmbBaudRate->setMinimumWidth(twips(1200));
    auto *serial = new QHBoxLayout(frComOption[0]);
    serial->addWidget(named(new QLabel(QStringLiteral("Port:")), QStringLiteral("lblPortNumber")));
    serial->addWidget(cmbPortNumber);
    serial->addWidget(named(new QLabel(QStringLiteral("Eşlik:")), QStringLiteral("lblParity")));
    serial->addWidget(cmbParity);
    serial->addWidget(named(new QLabel(QStringLiteral("Hız:")), QStringLiteral("lblBaudRate")));
    serial->addWidget(cmbBaudRate);
    serial->addStretch();

    txtIP = lineEdit(nullptr, QStringLiteral("txtIP"));
    txtPort = lineEdit(nullptr, QStringLiteral("txtPort"));
    txtIP->setFixedWidth(twips(2000));
    txtPort->setFixedWidth(twips(900));
    // Stands until initialize() writes another port over it; settings() reads it like a typed
    // value.
    txtPort->setText(QStringLiteral("5600"));
    auto *tcp = new QHBoxLayout(frComOption[1]);
    tcp->addWidget(named(new QLabel(QStringLiteral("IP Adres:")), QStringLiteral("lblIP")));
    tcp->addWidget(txtIP);
    tcp->addWidget(named(new QLabel(QStringLiteral("TCP Port:")), QStringLiteral("lblPort")));
    tcp->addWidget(txtPort);
    tcp->addStretch();
    // The serial frame is the one left visible until a port type is selected.
    frComOption[1]->hide();

    cmdPortState = named(new QPushButton(QStringLiteral("Bağlan"), m_linkPanel),
                         QStringLiteral("cmdPortState"));
    cmdPortState->setGeometry(twips(10400), twips(60), twips(1300), twips(375));
    lblPortState = named(new QLabel(QStringLiteral("Off-Line"), m_linkPanel),
                         QStringLiteral("lblPortState"));
    // The link indicator's texts are the same in every language.
    for (QWidget *fixed : {static_cast<QWidget *>(cmdPortState), static_cast<QWidget *>(lblPortState)})
        fixed->setProperty(platform::ui::FixedCaption, true);
    lblPortState->setGeometry(twips(11820), twips(60), twips(1300), twips(375));
    // Both "Kaydet" buttons run the same slot. They are created without a parent: the second goes
    // on this panel and carries no lock tag, so the settings lock does not touch it, while
    // buildSettingsFrame() places the first and tags it.
    for (int i = 0; i < 2; ++i) {
        cmdSaveSettings[i] = named(new QPushButton(QStringLiteral("Kaydet")),
                                   QStringLiteral("cmdSaveSettings"), i);
        connect(cmdSaveSettings[i], &QPushButton::clicked, this,
                &SettingsPage::cmdSaveSettings_Click);
    }
    cmdSaveSettings[1]->setParent(m_linkPanel);
    cmdSaveSettings[1]->setGeometry(twips(10400), twips(525), twips(1300), twips(375));

    connect(opsPortType, &OptionArray::selectedChanged, this, &SettingsPage::opsPortType_Click);
}

void SettingsPage::buildSettingsFrame()
{
    // A plain frame: the page frame around it already carries the "Cihaz Ayarları" caption.
    frCihazAyar = named(new QFrame(this), QStringLiteral("frCihazAyar"));
    QWidget *f = frCihazAyar;

    // Row captions: the label array Label2 and the notes and captions beside it.
    std::array<QLabel *, 22> Label2{};
    const QStringList captions = {
        QStringLiteral("Mevcut Cihaz ID:"),     QStringLiteral("Yeni Cihaz ID:"),
        QStringLiteral("Röle Süresi:"),          QStringLiteral("Kapı Geçiş Tipi:"),
        QStringLiteral("Kullanıcı Modu:"),       QStringLiteral("Çalışma Modu:"),
        QStringLiteral("Geçiş Modu:"),           QStringLiteral("Peşpeşe Okuma Engeli:"),
        QStringLiteral("LCD Ekran 1.Satır:"),    QStringLiteral("Ağ Geçidi:"),
        QStringLiteral("Cihaz IP Adres:"),       QStringLiteral("Alt Ağ Maskesi:"),
        QStringLiteral("Lokal TCP Port:"),       QStringLiteral("Tuş Takımı İle Ayar:"),
        QStringLiteral("Menü Şifresi:"),         QStringLiteral("İkinci Okuyucu (RS485):"),
        QStringLiteral("İkinci Okuyucu (Wiegand):"), QStringLiteral("Dahili Mifare Okuyucu:"),
        QStringLiteral("UDP Global Güncelleme:"), QStringLiteral("Tek Geçiş Sayacı Kullan:"),
        QStringLiteral("Geçiş Sayaç Sıfırlama İptal:"), QStringLiteral("Geçiş Sayısı Kontrolü İptal:")};
    // A label's index is its caption's place in the list above, and the grids below pick labels by
    // that index: 0 to 12 go into the left grid, 13 to 21 into the right. A caption inserted in
    // the middle shifts all later ones, so the grids and the count of 22 must change with it.
    for (int i = 0; i < 22; ++i)
        Label2[i] = locked(named(new QLabel(captions.at(i), f), QStringLiteral("Label2"), i));
    auto label = [f](const QString &name, const QString &caption) {
        return locked(named(new QLabel(caption, f), name));
    };
    QLabel *Label21 = label(QStringLiteral("Label21"), QStringLiteral("(0: Sınırsız,  Max: 99)"));
    QLabel *Label31 = label(QStringLiteral("Label31"), QStringLiteral("Global Geçiş Sayacı Kulanımı"));
    QLabel *Label32 =
        label(QStringLiteral("Label32"), QStringLiteral("Çoklu Saat Modu 3 Farklı Sayaç İptal"));
    QLabel *Label33 =
        label(QStringLiteral("Label33"), QStringLiteral("Otomatik Günlük/Aylık Sıfırlama İptal"));
    QLabel *Label34 = label(QStringLiteral("Label34"), QStringLiteral("Uzak IP Adres:"));
    QLabel *Label37 = label(QStringLiteral("Label37"), QStringLiteral("Uzak TCP Port:"));

    // Carries no lock tag: if it were locked with the rest, the operator could not tick it to
    // unlock the page.
    chkChangeSettings = named(new QCheckBox(QStringLiteral("Ayarları Değiştir"), f),
                              QStringLiteral("chkChangeSettings"));
    connect(chkChangeSettings, &QCheckBox::toggled, this, &SettingsPage::chkChangeSettings_Click);
    lblDeviceID = named(new QLabel(f), QStringLiteral("lblDeviceID"));
    lblDeviceID->setMinimumWidth(twips(600));
    auto *deviceIdCaption = named(new QLabel(QStringLiteral("Cihaz ID:"), f),
                                  QStringLiteral("lblDeviceIDCaption"));

    txtOldID = locked(lineEdit(f, QStringLiteral("txtOldID")));
    txtNewID = locked(lineEdit(f, QStringLiteral("txtNewID")));
    txtRelayTime = locked(lineEdit(f, QStringLiteral("txtRelayTime")));
    txtSameUserBlock = locked(lineEdit(f, QStringLiteral("txtSameUserBlock")));
    txtLocalTCPPort = locked(lineEdit(f, QStringLiteral("txtLocalTCPPort")));
    txtRemoteTCPPort = locked(lineEdit(f, QStringLiteral("txtRemoteTCPPort")));
    for (QLineEdit *edit : {txtOldID, txtNewID, txtRelayTime, txtSameUserBlock, txtLocalTCPPort,
                            txtRemoteTCPPort})
        edit->setFixedWidth(twips(900));
    // The limit of 16 holds for setText() as well as for typing: a longer text from a record is
    // cut to its first 16 characters, and settings() then reads back the cut text. The menu
    // password's limit of 8 works the same way.
    txtLCDLine1 = locked(lineEdit(f, QStringLiteral("txtLCDLine1"), 16));
    txtLCDLine1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtLCDLine1->setFixedWidth(twips(2700));
    txtMenuPassword = locked(lineEdit(f, QStringLiteral("txtMenuPassword"), 8));
    // Only the display is masked; text() still returns the real password, which is how settings()
    // and initialize() can carry it.
    txtMenuPassword->setEchoMode(QLineEdit::Password);
    txtMenuPassword->setFixedWidth(twips(1500));
    txtGateWayAddress = lineEdits<4>(f, QStringLiteral("txtGateWayAddress"));
    txtLocalIPAddress = lineEdits<4>(f, QStringLiteral("txtLocalIPAddress"));
    txtLocalSubnetMask = lineEdits<4>(f, QStringLiteral("txtLocalSubnetMask"));
    txtRemoteIPAddress = lineEdits<4>(f, QStringLiteral("txtRemoteIPAddress"));
    for (const auto *boxes : {&txtGateWayAddress, &txtLocalIPAddress, &txtLocalSubnetMask,
                              &txtRemoteIPAddress})
        for (QLineEdit *edit : *boxes)
            locked(edit);

    // Makes an option array with all its buttons under the lock. The place of a caption is the
    // number that settings() reads and initialize() selects, so with opsRunMode 0 is "Stand
    // Alone", 1 "Online" and 2 "Reader Only". Reordering captions would change the meaning of
    // values already stored.
    auto options = [f](const QString &name, const QStringList &captions) {
        auto *array = new OptionArray(name, captions, f);
        lockAll(array);
        return array;
    };
    opsOfflineRecordType = options(QStringLiteral("opsOfflineRecordType"),
                                   {QStringLiteral("Giriş"), QStringLiteral("Çıkış")});
    opsAllCardsMode = options(QStringLiteral("opsAllCardsMode"),
                              {QStringLiteral("Tanımlı Kartlar"), QStringLiteral("Tüm Kartlar")});
    opsRunMode = options(QStringLiteral("opsRunMode"),
                         {QStringLiteral("Stand Alone"), QStringLiteral("Online"),
                          QStringLiteral("Reader Only")});
    opsAccessMode = options(QStringLiteral("opsAccessMode"),
                            {QStringLiteral("Kart Veya Şifre"), QStringLiteral("Kart Ve Şifre")});
    opsSameUserBlockType = options(QStringLiteral("opsSameUserBlockType"),
                                   {QStringLiteral("Saniye"), QStringLiteral("Dakika")});
    opsSubReaderType = options(QStringLiteral("opsSubReaderType"),
                               {QStringLiteral("TQ-520/540"), QStringLiteral("TQ-170")});
    opsWIGReaderType = options(QStringLiteral("opsWIGReaderType"),
                               {QStringLiteral("26 bit"), QStringLiteral("34 bit")});
    opsMIFAREReaderType = options(QStringLiteral("opsMIFAREReaderType"),
                                  {QStringLiteral("Standart 4 Byte UID"),
                                   QStringLiteral("Inverted 4 Byte UID"),
                                   QStringLiteral("Standart 7 Byte UID")});

    auto check = [f](const QString &name, const QString &caption = QString()) {
        return locked(named(new QCheckBox(caption, f), name));
    };
    chkKeypadActive = check(QStringLiteral("chkKeypadActive"));
    chkRS485SubReaderActive = check(QStringLiteral("chkRS485SubReaderActive"), QStringLiteral("Aktif"));
    chkWiegandSubReaderActive =
        check(QStringLiteral("chkWiegandSubReaderActive"), QStringLiteral("Aktif"));
    chkMIFARESubReaderActive =
        check(QStringLiteral("chkMIFARESubReaderActive"), QStringLiteral("Aktif"));
    chkUDPGlobalUpdate = check(QStringLiteral("chkUDPGlobalUpdate"));
    chkUseSingleCounter = check(QStringLiteral("chkUseSingleCounter"));
    chkCancelAccessCounterClear = check(QStringLiteral("chkCancelAccessCounterClear"));
    chkCancelAccessCount = check(QStringLiteral("chkCancelAccessCount"));

    // The two counts and their captions are not tagged, so the settings lock does not grey them
    // out.
    lblTotalPersonelDevice = named(new QLabel(f), QStringLiteral("lblTotalPersonelDevice"));
    lblTotalPersonel = named(new QLabel(f), QStringLiteral("lblTotalPersonel"));
    auto *countDeviceCaption = named(new QLabel(QStringLiteral("Kart Sayısı (Cihaz):"), f),
                                     QStringLiteral("lblTotalPersonelDeviceCaption"));
    auto *countCaption = named(new QLabel(QStringLiteral("Kart Sayısı:"), f),
                               QStringLiteral("lblTotalPersonelCaption"));

    cmdReceive = locked(named(new QPushButton(QStringLiteral("Al"), f), QStringLiteral("cmdReceive")));
    cmdSend = locked(named(new QPushButton(QStringLiteral("Gönder"), f), QStringLiteral("cmdSend")));
    // The button has had no parent since buildLinkPanel(); from here on the frame owns it.
    cmdSaveSettings[0]->setParent(f);
    locked(cmdSaveSettings[0]);

    // Captions stand in column 0 and their controls in column 1. Row 8 has only the note on the
    // limits of the box in row 7, placed under that box.
    auto *left = new QGridLayout;
    left->setVerticalSpacing(2);
    left->addWidget(Label2[0], 0, 0);
    left->addLayout(row({txtOldID}), 0, 1);
    left->addWidget(Label2[1], 1, 0);
    left->addLayout(row({txtNewID}), 1, 1);
    left->addWidget(Label2[2], 2, 0);
    left->addLayout(row({txtRelayTime}), 2, 1);
    left->addWidget(Label2[3], 3, 0);
    left->addLayout(row({}, opsOfflineRecordType), 3, 1);
    left->addWidget(Label2[4], 4, 0);
    left->addLayout(row({}, opsAllCardsMode), 4, 1);
    left->addWidget(Label2[5], 5, 0);
    left->addLayout(column(opsRunMode), 5, 1);
    left->addWidget(Label2[6], 6, 0);
    left->addLayout(row({}, opsAccessMode), 6, 1);
    left->addWidget(Label2[7], 7, 0);
    left->addLayout(row({txtSameUserBlock}, opsSameUserBlockType), 7, 1);
    left->addWidget(Label21, 8, 1);
    left->addWidget(Label2[8], 9, 0);
    left->addLayout(row({txtLCDLine1}), 9, 1);
    left->addWidget(Label2[9], 10, 0);
    left->addLayout(addressRow(txtGateWayAddress), 10, 1);
    left->addWidget(Label2[10], 11, 0);
    left->addLayout(addressRow(txtLocalIPAddress), 11, 1);
    left->addWidget(Label2[11], 12, 0);
    left->addLayout(addressRow(txtLocalSubnetMask), 12, 1);
    left->addWidget(Label2[12], 13, 0);
    left->addLayout(row({txtLocalTCPPort}), 13, 1);
    left->addWidget(Label34, 14, 0);
    left->addLayout(addressRow(txtRemoteIPAddress), 14, 1);
    left->addWidget(Label37, 15, 0);
    left->addLayout(row({txtRemoteTCPPort}), 15, 1);
    // The empty row 16 takes the spare height, so rows 0 to 15 stay close together when the other
    // grid is taller.
    left->setRowStretch(16, 1);


    auto *right = new QGridLayout;
    right->setVerticalSpacing(2);
    right->addWidget(Label2[13], 0, 0);
    right->addLayout(row({chkKeypadActive}), 0, 1);
    right->addWidget(Label2[14], 1, 0);
    right->addLayout(row({txtMenuPassword}), 1, 1);
    right->addWidget(Label2[15], 2, 0);
    right->addLayout(row({chkRS485SubReaderActive}), 2, 1);
    right->addLayout(row({}, opsSubReaderType), 3, 1);
    right->addWidget(Label2[16], 4, 0);
    right->addLayout(row({chkWiegandSubReaderActive}), 4, 1);
    right->addLayout(row({}, opsWIGReaderType), 5, 1);
    right->addWidget(Label2[17], 6, 0);
    right->addLayout(row({chkMIFARESubReaderActive}), 6, 1);
    right->addLayout(column(opsMIFAREReaderType), 7, 1);
    right->addWidget(Label2[18], 8, 0);
    right->addLayout(row({chkUDPGlobalUpdate}), 8, 1);
    right->addWidget(Label31, 9, 0, 1, 2, Qt::AlignRight);
    right->addWidget(Label2[19], 10, 0);
    right->addLayout(row({chkUseSingleCounter}), 10, 1);
    right->addWidget(Label32, 11, 0, 1, 2, Qt::AlignRight);
    right->addWidget(Label2[20], 12, 0);
    right->addLayout(row({chkCancelAccessCounterClear}), 12, 1);
    right->addWidget(Label33, 13, 0, 1, 2, Qt::AlignRight);
    right->addWidget(Label2[21], 14, 0);
    right->addLayout(row({chkCancelAccessCount}), 14, 1);
    // A count stands beside its caption: a label of digits alone would align to the left in
    // a right-to-left window too, at the far end of its cell.
    right->addWidget(countDeviceCaption, 15, 0);
    right->addWidget(lblTotalPersonelDevice, 15, 1, Qt::AlignLeft | Qt::AlignVCenter);
    right->addWidget(countCaption, 16, 0);
    right->addWidget(lblTotalPersonel, 16, 1, Qt::AlignLeft | Qt::AlignVCenter);
    right->setRowStretch(17, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(chkChangeSettings);
    top->addStretch();
    top->addWidget(deviceIdCaption);
    top->addWidget(lblDeviceID);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(twips(300));
    columns->addLayout(right);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {cmdReceive, cmdSend, cmdSaveSettings[0]}) {
        button->setFixedWidth(twips(1300));
        buttons->addWidget(button);
    }

    // This layout belongs to the frame, so adding the parts to it gives the widgets in them that
    // still have no parent, such as the holders made by addressRow(), the frame as their parent.
    auto *layout = new QVBoxLayout(frCihazAyar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

// A null list is accepted, and the other methods then skip their work on the list. The unique
// connections mean that a second call with the same list adds nothing; otherwise one click would
// run the slot twice. The slots ask the list for its current device, so the row and column sent by
// the signals are dropped.
void SettingsPage::setDeviceList(DeviceList *deviceList)
{
    m_deviceList = deviceList;
    if (!deviceList)
        return;
    connect(deviceList->table(), &QTableWidget::cellClicked, this,
            &SettingsPage::FlexReader_Click, Qt::UniqueConnection);
    connect(deviceList->table(), &QTableWidget::cellDoubleClicked, this,
            &SettingsPage::FlexReader_DblClick, Qt::UniqueConnection);
}

// The position in a list is what the settings carry, not its text: ports start at 1, so index 4 is
// port 5. The starting choices are port 1, "Tek" and 38400. Every call empties the lists and
// returns to these choices, so it must not be used just to change the language.
void SettingsPage::FillLinkLists()
{
    cmbPortNumber->clear();
    for (int port = 1; port <= 16; ++port)
        cmbPortNumber->addItem(QString::number(port));
    cmbPortNumber->setCurrentIndex(0);

    cmbParity->clear();
    for (const QString &parity : ParityCaptions)
        cmbParity->addItem(T(parity));
    cmbParity->setCurrentIndex(1);

    cmbBaudRate->clear();
    cmbBaudRate->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("28800"),
                           QStringLiteral("38400"), QStringLiteral("57600"),
                           QStringLiteral("115200")});
    cmbBaudRate->setCurrentIndex(3);
}

// Rewrites the texts in place, so the selected parity and a mark on the list both stay. The double
// bound covers a list that has not been filled yet.
void SettingsPage::TranslateLinkLists()
{
    for (int i = 0; i < cmbParity->count() && i < int(ParityCaptions.size()); ++i)
        cmbParity->setItemText(i, T(ParityCaptions[std::size_t(i)]));
}

// Takes the texts exactly as they stand in the boxes, without trimming or checking them.
// initialize() is its counterpart, and a field added to one must be added to the other: showing
// and saving a reader both read the page here and write the result back there, so a field missing
// on one side would be lost on the way.
ReaderSettings SettingsPage::settings() const
{
    ReaderSettings p;
    p.Active = chkCihazAktif->isChecked();
    p.PortNumberIndex = cmbPortNumber->currentIndex();
    p.ParityIndex = cmbParity->currentIndex();
    p.PortType = opsPortType->selected();
    p.IPAddress = txtIP->text();
    p.TCPPort = txtPort->text();
    p.OldID = txtOldID->text();
    p.NewID = txtNewID->text();
    p.RelayTime = txtRelayTime->text();
    p.OfflineRecordType = opsOfflineRecordType->selected();
    p.AllCardsMode = opsAllCardsMode->selected();
    p.RunMode = opsRunMode->selected();
    p.AccessMode = opsAccessMode->selected();
    p.SameUserBlock = txtSameUserBlock->text();
    p.SameUserBlockType = opsSameUserBlockType->selected();
    p.SubReaderType = opsSubReaderType->selected();
    p.LCDLine1 = txtLCDLine1->text();
    for (int i = 0; i < 4; ++i) {
        p.GateWayAddress[i] = txtGateWayAddress[i]->text();
        p.LocalIPAddress[i] = txtLocalIPAddress[i]->text();
        p.LocalSubnetMask[i] = txtLocalSubnetMask[i]->text();
    }
    p.LocalTCPPort = txtLocalTCPPort->text();
    p.KeypadActive = chkKeypadActive->isChecked();
    p.MenuPassword = txtMenuPassword->text();
    p.RS485SubReaderActive = chkRS485SubReaderActive->isChecked();
    p.WiegandSubReaderActive = chkWiegandSubReaderActive->isChecked();
    p.WIGReaderType = opsWIGReaderType->selected();
    p.MIFARESubReaderActive = chkMIFARESubReaderActive->isChecked();
    p.MIFAREReaderType = opsMIFAREReaderType->selected();
    p.UDPGlobalUpdate = chkUDPGlobalUpdate->isChecked();
    p.UseSingleCounter = chkUseSingleCounter->isChecked();
    p.CancelAccessCounterClear = chkCancelAccessCounterClear->isChecked();
    p.CancelAccessCount = chkCancelAccessCount->isChecked();
    // Taken from the member and not from the label, whose text may be written in another
    // language's digits.
    p.DeviceUserCount = m_deviceUserCount;
    return p;
}

// Drops the marks of the reader's fields as it fills them, so a caller with replaced values to
// show must call markReplaced() afterwards.
void SettingsPage::initialize(const ReaderSettings &p)
{
    // The link panel's values are the page's own, not the reader's: their marks stay.
    unmarkWhere([](const ReaderSettingsRules::ReplacedValue &r) {
        using ReaderSettingsRules::RecordField;
        return r.field != RecordField::PortNumberIndex && r.field != RecordField::ParityIndex
               && r.field != RecordField::TCPPort;
    });
    chkCihazAktif->setChecked(p.Active);
    // If the record holds a position the list does not have, the list keeps its earlier choice,
    // and the next settings() returns that choice instead of the value in p.
    selectListPosition(cmbPortNumber, p.PortNumberIndex);
    selectListPosition(cmbParity, p.ParityIndex);
    opsPortType->select(p.PortType);
    txtIP->setText(p.IPAddress);
    txtPort->setText(p.TCPPort);
    txtOldID->setText(p.OldID);
    txtNewID->setText(p.NewID);
    txtRelayTime->setText(p.RelayTime);
    opsOfflineRecordType->select(p.OfflineRecordType);
    opsAllCardsMode->select(p.AllCardsMode);
    opsRunMode->select(p.RunMode);
    opsAccessMode->select(p.AccessMode);
    txtSameUserBlock->setText(p.SameUserBlock);
    opsSameUserBlockType->select(p.SameUserBlockType);
    opsSubReaderType->select(p.SubReaderType);
    txtLCDLine1->setText(p.LCDLine1);
    for (int i = 0; i < 4; ++i) {
        txtGateWayAddress[i]->setText(p.GateWayAddress[i]);
        txtLocalIPAddress[i]->setText(p.LocalIPAddress[i]);
        txtLocalSubnetMask[i]->setText(p.LocalSubnetMask[i]);
    }
    txtLocalTCPPort->setText(p.LocalTCPPort);
    chkKeypadActive->setChecked(p.KeypadActive);
    txtMenuPassword->setText(p.MenuPassword);
    chkRS485SubReaderActive->setChecked(p.RS485SubReaderActive);
    chkWiegandSubReaderActive->setChecked(p.WiegandSubReaderActive);
    opsWIGReaderType->select(p.WIGReaderType);
    chkMIFARESubReaderActive->setChecked(p.MIFARESubReaderActive);
    opsMIFAREReaderType->select(p.MIFAREReaderType);
    chkUDPGlobalUpdate->setChecked(p.UDPGlobalUpdate);
    chkUseSingleCounter->setChecked(p.UseSingleCounter);
    chkCancelAccessCounterClear->setChecked(p.CancelAccessCounterClear);
    chkCancelAccessCount->setChecked(p.CancelAccessCount);
    // Kept as the text received, so that showCardCounts() can format it anew whenever the language
    // changes.
    m_deviceUserCount = p.DeviceUserCount;
    showCardCounts();
}

namespace {

// A whole number shown in the language's digits; any other text as it is.
QString inShownDigits(const QString &text)
{
    // The digits are brought back to Latin ones first, so a text already written in a language's
    // digits can be read and written again in those of another. If no number can be read, the
    // original text is returned, with its blanks.
    const auto value = platform::wholeNumber(platform::latinDigits(NumericText::trimBlanks(text)));
    return value ? platform::displayNumber(*value) : text;
}

} // namespace

// The device's count is formatted from the stored text, but the other one from what its own label
// shows now. That is why inShownDigits() has to accept its own earlier output.
void SettingsPage::showCardCounts()
{
    lblTotalPersonelDevice->setText(inShownDigits(m_deviceUserCount));
    lblTotalPersonel->setText(inShownDigits(lblTotalPersonel->text()));
}

// The digits of the counts are written into the label texts, so Qt does not change them with the
// locale and they are set again here. The event still goes on to QWidget for its own handling.
void SettingsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        showCardCounts();
    QWidget::changeEvent(event);
}

// The ID label, the signal and the list row change even for a reader without a record; the other
// controls then keep their earlier values. Only m_shownDeviceId is set here. The number
// SaveDeviceSettings() works with is m_currentDeviceId, which a click in the list or on "Kaydet"
// sets.
void SettingsPage::ShowDeviceSettings(qint16 deviceId)
{
    m_shownDeviceId = deviceId;
    emit deviceShown(deviceId);
    lblDeviceID->setText(QString::number(deviceId));
    // Moving the current row from code does not emit cellClicked, so this does not lead back into
    // FlexReader_Click().
    if (m_deviceList) {
        m_deviceList->MarkDevice(deviceId);
        // "Kaydet", the tab strip and the shutdown act on the list's current row: it stands
        // on the reader shown.
        m_deviceList->setCurrentDevice(deviceId);
    }

    const DeviceRec *rec = m_devices.record(deviceId);
    if (!rec)
        return;
    unmarkWhere([](const ReaderSettingsRules::ReplacedValue &) { return true; });
    // Starts from what the page shows, so a value that showRecord() does not set is written back
    // unchanged by initialize().
    ReaderSettings page = settings();
    const ReaderSettingsRules::ReplacedValues replaced = ReaderSettingsRules::showRecord(page, *rec);
    initialize(page);
    // Comes after initialize(), which would clear the marks of the reader's fields again.
    markReplaced(replaced);
}

// Writes the page into the record of m_currentDeviceId and then saves the whole device table.
// Without a record for that number the page is left aside and the table is saved as it is. The
// result tells only about the file: on false the record in memory already holds the new values.
bool SettingsPage::SaveDeviceSettings(platform::db::Reason *reason)
{
    if (DeviceRec *rec = m_devices.record(m_currentDeviceId)) {
        // A copy, because initialize() and unmarkWhere() take entries out of m_replaced while the
        // list is still needed to set the marks again.
        const ReaderSettingsRules::ReplacedValues replaced = m_replaced;
        ReaderSettings page = settings();
        ReaderSettingsRules::saveRecord(page, *rec, m_defaultReaderAddress);
        ReaderSettingsRules::keepReplaced(*rec, replaced);
        initialize(page);
        // initialize() has left the marks of the link panel in place. They go too before the whole
        // list is marked again, or a marked TCP port, for example, would be in m_replaced twice.
        unmarkWhere([](const ReaderSettingsRules::ReplacedValue &) { return true; });
        markReplaced(replaced);
    }
    return m_devices.save(m_programFolder, reason);
}

// Only state 1 counts as up; any other value is shown as down. The button's caption names the
// opposite step: "Kes" while the link is up, "Bağlan" otherwise.
void SettingsPage::showPortState(qint16 state)
{
    // Fixed texts: the indicator reads the same in every language.
    const bool up = state == 1;
    lblPortState->setText(up ? QStringLiteral("On-Line") : QStringLiteral("Off-Line"));
    lblPortState->setStyleSheet(QStringLiteral("background-color: %1;")
                                    .arg((up ? LinkUpColour : LinkDownColour).name()));
    cmdPortState->setText(up ? QStringLiteral("Kes") : QStringLiteral("Bağlan"));
}

// Searches the whole window and not just this page, so tagged controls that stand elsewhere in the
// window follow the same box. A widget without the property gives an empty text and is passed
// over. A control tagged later keeps its own state until the next call.
void SettingsPage::applySettingsLock(bool enabled)
{
    for (QWidget *control : window()->findChildren<QWidget *>())
        if (control->property("tag").toString() == LockTag)
            control->setEnabled(enabled);
}

// Connected to toggled, so a change of the box from code moves the lock as well. BeginBusy() and
// EndBusy() belong together: a return added between them would leave the link's busy state open.
void SettingsPage::chkChangeSettings_Click()
{
    if (m_link)
        m_link->BeginBusy();
    applySettingsLock(chkChangeSettings->isChecked());
    if (m_link)
        m_link->EndBusy();
}

// Both frames are hidden first because they lie on the same spot; an index other than 0 or 1
// leaves both hidden.
void SettingsPage::opsPortType_Click(int index)
{
    frComOption[0]->hide();
    frComOption[1]->hide();
    if (index == 0 || index == 1)
        frComOption[index]->show();
}

// With the marks gone, SaveDeviceSettings() hands an empty list to keepReplaced() and marks
// nothing again afterwards.
void SettingsPage::cmdSaveSettings_Click()
{
    // The operator saves what the page shows, the defaults in marked controls included.
    unmarkWhere([](const ReaderSettingsRules::ReplacedValue &) { return true; });
    // The current row decides which reader is saved. If the list has none, with a number of 0 or
    // less, the reader of the last click or save stays the one meant.
    if (m_deviceList && m_deviceList->currentDevice() > 0)
        m_currentDeviceId = qint16(m_deviceList->currentDevice());
    // The table keeps the page's values for this run (and the shutdown tries the file again).
    platform::db::Reason reason = platform::db::Reason::None;
    // A failed write is reported but does not end the method: the record already has the page's
    // values, so the list is refilled from the table either way.
    if (!SaveDeviceSettings(&reason))
        platform::showMessage(FileFailureText(T(QStringLiteral("Cihaz ayarları kaydedilemedi")),
                                              Devices::filePath(m_programFolder), T, reason));
    if (!m_deviceList)
        return;
    QTableWidget *table = m_deviceList->table();
    // Painting is held back while the rows are refilled, so the table is redrawn once at the end
    // and not at every change.
    table->setUpdatesEnabled(false);
    m_deviceList->FillDeviceListGrid();
    table->setUpdatesEnabled(true);
    // Puts the current row on the saved reader after the refill, so that the next "Kaydet" acts on
    // the same one.
    m_deviceList->setCurrentDevice(m_currentDeviceId);
}

void SettingsPage::FlexReader_Click()
{
    if (!m_deviceList || m_deviceList->currentDevice() < 1)
        return;
    m_currentDeviceId = qint16(m_deviceList->currentDevice());
    // The ID boxes are set before ShowDeviceSettings() because it reads the page as its starting
    // point. They also show the clicked number when the reader has no record.
    txtOldID->setText(QString::number(m_currentDeviceId));
    txtNewID->setText(QString::number(m_currentDeviceId));
    ShowDeviceSettings(m_currentDeviceId);
    if (!m_link)
        return;
    // A link open to another reader, or on another transport, is closed whatever opened it.
    const bool serial = opsPortType->selected() == 0;
    // The port type is read after ShowDeviceSettings() has filled the page, so the open link is
    // compared with the transport of the reader just clicked and not with that of the one before.
    const bool openElsewhere = m_link->isOpen() && !m_link->isOpenTo(m_currentDeviceId, serial);
    // With 3 as the last connected number, a click on 5 stores 5 and closes the port, whether it
    // was open or not. Another click on 5 leaves a link open to 5 alone, unless the page now shows
    // the other transport.
    if (m_link->LastConnectedID() != m_currentDeviceId || openElsewhere) {
        m_link->setLastConnectedID(m_currentDeviceId);
        m_link->ClosePort();
    }
}

// The second call shows the reader again and finds its number already stored as the last connected
// one, so it closes the port only if the link is still open elsewhere.
void SettingsPage::FlexReader_DblClick()
{
    FlexReader_Click();
    FlexReader_Click();
}
