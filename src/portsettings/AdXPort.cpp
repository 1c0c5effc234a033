// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdXPort.h"

#include "AdTSel.h"
#include "AsciiCase.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "ErrorBox.h"
#include "NumberText.h"
#include "RadioGroup.h"
#include "StatusField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <memory>

namespace {

// Runs a modal dialog over a private port object, SettingsPort. ShowOptions copies that object
// into the controls and builds the port list, and showing the window then selects the port's
// entry. Line settings come back only when PortSettings is read after a run that ended with OK,
// while a change of port entry goes into SettingsPort at once through PortComboBoxChange. The
// working order is therefore SetPortSettings, ShowOptions, PortSettings.
constexpr qsizetype MaxTextLength = 255;

// One runner shared by all dialogs, built at first use. It is given by reference so that
// SetTestHook can replace it; while it is empty, ShowOptions runs the ordinary modal loop.
TComPortOptions::Runner& runner()
{
    static TComPortOptions::Runner instance;
    return instance;
}

bool sameTextIgnoringAsciiCase(const QString& a, const QString& b)
{
    return AsciiCase::sameIgnoringCase(a, b);
}

// A valid number in the edit gives the character of its low 8 bits; any
// other text leaves the character as it was.
char characterFromEdit(const QLineEdit* edit, char current)
{
    const auto value = NumberText::toInt32(edit->text().toLatin1());
    if (!value)
        return current;
    // Made unsigned before masking, so a negative value has a defined result too: 273 (0x111)
    // gives 17, and -1 would give 255.
    return static_cast<char>(static_cast<std::uint32_t>(*value) & 0xFFu);
}

QString characterCode(char c)
{
    // Plain char may be signed; without the cast a character of 0xFF could show as -1 and not as
    // 255.
    return QString::number(static_cast<unsigned char>(c));
}

} // namespace

TComPortOptions::TComPortOptions(QWidget* parent)
    : QDialog(parent), SettingsPort(new TApdComPort(this))
{
    buildForm();
}

TComPortOptions::~TComPortOptions() = default;

// The dialog as its form describes it.
void TComPortOptions::buildForm()
{
    setObjectName(QStringLiteral("ComPortOptions"));
    setWindowTitle(QStringLiteral("Com Port Options"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls have fixed positions and reach to x = 505 and y = 225; one placed beyond this
    // size would be cut off.
    setFixedSize(512, 234);
    // The positions are those of a form laid out for an 11-pixel font.
    QFont formFont = font();
    // Set before any control is made, because the heights and widths measured below from font
    // metrics and size hints depend on it.
    formFont.setPixelSize(11);
    setFont(formFont);

    Comports = new QGroupBox(QStringLiteral("ComPorts"), this);
    Comports->setGeometry(8, 8, 169, 93);
    PortComboBox = new QComboBox(Comports);
    PortComboBox->setObjectName(QStringLiteral("PortComboBox"));
    PortComboBox->setGeometry(8, 20, 153, 21);
    PortComboBox->setEditable(true);
    // The entries are the port list alone: typed text never becomes one.
    PortComboBox->setInsertPolicy(QComboBox::NoInsert);
    PortComboBox->setAccessibleName(QStringLiteral("Port"));
    DeviceLabel = new TStatusField(QString(), Comports);
    DeviceLabel->setObjectName(QStringLiteral("DeviceLabel"));
    DeviceLabel->setGeometry(8, 48, 153, 17);
    // A long path, or one marked as not to be opened, goes on to a second
    // line within the box.
    DeviceLabel->setWordWrap(true);
    DeviceLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Replaces the height of 17 set above by that of two text lines: a line spacing of 13 gives
    // 28, which ends at 76 in a box 93 high.
    DeviceLabel->resize(153, 2 * DeviceLabel->fontMetrics().lineSpacing() + 2);
    DeviceLabel->setAccessibleName(QStringLiteral("Device"));

    // The items must keep the order of BaudTable, since an item's index picks the table entry:
    // item 5, "9600", goes with 960.
    Bauds = new TRadioGroup(QStringLiteral("&Baud rates:"),
                            {QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                             QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                             QStringLiteral("19200"), QStringLiteral("38400"),
                             QStringLiteral("57600"), QStringLiteral("115200")},
                            2, this);
    Bauds->setGeometry(8, 112, 169, 113);
    // The item index is cast straight to TParity and back, so the order here has to follow that
    // enumeration's values.
    Paritys =
        new TRadioGroup(QStringLiteral("&Parity:"),
                        {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                         QStringLiteral("Mark"), QStringLiteral("Space")},
                        2, this);
    Paritys->setGeometry(188, 8, 145, 89);
    // Item i stands for 8 - i data bits; writeControls and fillControls both count on this falling
    // order.
    Databits = new TRadioGroup(
        QStringLiteral("&Data bits:"),
        {QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5")}, 2,
        this);
    Databits->setGeometry(188, 112, 145, 57);
    Stopbits = new TRadioGroup(QStringLiteral("&Stop bits:"),
                               {QStringLiteral("1"), QStringLiteral("2")}, 2, this);
    Stopbits->setGeometry(188, 176, 145, 49);

    FlowControlBox = new QGroupBox(QStringLiteral("&Flow control:"), this);
    FlowControlBox->setGeometry(344, 8, 161, 161);
    auto checkBox = [this](const QString& caption, int top, int width) {
        auto* box = new QCheckBox(caption, FlowControlBox);
        box->setGeometry(12, top, width, 17);
        return box;
    };
    DTRRTS = checkBox(QStringLiteral("DTR/DSR"), 21, 97);
    RTSCTS = checkBox(QStringLiteral("RTS/CTS"), 40, 97);
    SoftwareXmit = checkBox(QStringLiteral("Software transmit"), 59, 138);
    SoftwareRcv = checkBox(QStringLiteral("Software receive"), 78, 133);
    // Makes a label and its field as a pair; the label comes back through the reference parameter,
    // the field as the result.
    auto edit = [this](const QString& caption, int top, QLabel*& label) {
        label = new QLabel(caption, FlowControlBox);
        // The 4 pixels centre a label 13 high on a field 21 high: (21 - 13) / 2.
        label->setGeometry(14, top + 4, 46, 13);
        // Sized to its text, as a label is: wider when the font needs it.
        const QSize text = label->sizeHint();
        label->resize(qMax(46, text.width()), qMax(13, text.height()));
        auto* field = new QLineEdit(FlowControlBox);
        field->setGeometry(86, top, 27, 21);
        field->setAccessibleName(caption);
        label->setBuddy(field);
        return field;
    };
    Edit1 = edit(QStringLiteral("Xon char:"), 99, Label1);
    Edit2 = edit(QStringLiteral("Xoff char:"), 127, Label2);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setGeometry(345, 190, 75, 27);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setGeometry(428, 190, 75, 27);
    // Escape and the window's close box reject the dialog as Cancel does.
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // DirectPortEntry::portNumber can throw EConvertError, which PortComboBoxChange does not
    // catch, and Qt does not support exceptions passing through its signal code. Hence the call
    // through ErrorBox::guarded.
    auto change = [this] { ErrorBox::guarded([this] { PortComboBoxChange(); }); };
    // Picking an entry can raise both signals. That does no harm, as the handler takes its state
    // from the selected entry and gives the same result the second time.
    connect(PortComboBox, &QComboBox::currentIndexChanged, this, change);
    connect(PortComboBox, &QComboBox::editTextChanged, this, change);

    QWidget* previous = PortComboBox;
    // Links each widget behind the one before it, so the order of the calls is the tab order.
    auto next = [&previous](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    // All radio buttons get a place in the chain, though a group with a selection lets Tab stop at
    // one only: which one that is changes with the selection.
    for (TRadioGroup* group : {Bauds, Paritys, Databits, Stopbits}) {
        for (int i = 0; i < group->Count(); ++i)
            next(group->Button(i));
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DTRRTS, RTSCTS, SoftwareXmit, SoftwareRcv,
                                                      Edit1, Edit2, OK, Cancel})
        next(w);
}

void TComPortOptions::SetPortSettings(const TApdComPort* port)
{
    if (port && port != SettingsPort) {
        SettingsPort->Assign(*port);
        // Kept as a bare pointer, so the factory must live as long as this dialog uses it. Until a
        // port has been given it is null, and showSelectedDevice then leaves the line settings
        // enabled.
        m_devices = port->GetDeviceFactory();
        SettingsPort->SetPortNames(&port->PortNames());
    }
}

TApdComPort* TComPortOptions::PortSettings()
{
    // Accepted holds until the next run ends, so each read after an OK writes the controls into
    // SettingsPort again.
    if (Accepted)
        writeControls();
    return SettingsPort;
}

void TComPortOptions::writeControls()
{
    TApdComPort& port = *SettingsPort;

    // With no speed selected there is no table entry to read: the speed stays.
    const int baudItem = Bauds->ItemIndex();
    // Item 5 reads 960 and sets 9600. The table holds tenths because 115200 does not fit into 16
    // bits, while 11520 does.
    if (baudItem >= 0 && baudItem < int(BaudTable.size()))
        port.SetBaud(std::int32_t(BaudTable[std::size_t(baudItem)]) * 10);
    port.SetParity(TParity(static_cast<std::uint8_t>(Paritys->ItemIndex())));
    // The reverse of fillControls: item 0 gives 8 bits, item 3 gives 5.
    port.SetDataBits(static_cast<std::uint16_t>(8 - Databits->ItemIndex()));
    port.SetStopBits(static_cast<std::uint16_t>(Stopbits->ItemIndex() + 1));

    HWFlowOptions hw;
    // One box stands for two options, the line this side uses and the line it requires of the
    // other side. fillControls looks at the use bit alone.
    if (DTRRTS->isChecked())
        hw.bits |= HWFlowOptions::hwfUseDTR | HWFlowOptions::hwfRequireDSR;
    if (RTSCTS->isChecked())
        hw.bits |= HWFlowOptions::hwfUseRTS | HWFlowOptions::hwfRequireCTS;
    port.SetHWFlow(hw);

    const bool xmit = SoftwareXmit->isChecked();
    const bool rcv = SoftwareRcv->isChecked();
    // Two boxes fold into one of four values; fillControls unfolds them, ticking both boxes for
    // swfBoth.
    if (xmit && rcv)
        port.SetSWFlowOptions(TSWFlowOptions::swfBoth);
    else if (xmit)
        port.SetSWFlowOptions(TSWFlowOptions::swfTransmit);
    else if (rcv)
        port.SetSWFlowOptions(TSWFlowOptions::swfReceive);
    else
        port.SetSWFlowOptions(TSWFlowOptions::swfNone);

    port.SetXOnChar(characterFromEdit(Edit1, port.XOnChar()));
    port.SetXOffChar(characterFromEdit(Edit2, port.XOffChar()));
}

void TComPortOptions::fillControls()
{
    const TApdComPort& port = *SettingsPort;

    // Item 6, 19200, is the fallback for a speed the table lacks: 14400 gives 1440, matches
    // nothing and shows as 19200, which OK then writes.
    Bauds->SetItemIndex(6);
    const auto code = static_cast<std::uint16_t>(static_cast<std::uint32_t>(port.Baud() / 10));
    for (std::size_t i = 0; i < BaudTable.size(); ++i) {
        if (BaudTable[i] == code) {
            Bauds->SetItemIndex(int(i));
            break;
        }
    }
    Paritys->SetItemIndex(int(port.Parity()));
    // 7 data bits select item 1. SetItemIndex takes care of values outside the list: 4 gives index
    // 4 and so the last item, 9 gives -1 and selects none.
    Databits->SetItemIndex(8 - int(port.DataBits()));
    Stopbits->SetItemIndex(int(port.StopBits()) - 1);

    DTRRTS->setChecked(port.HWFlow().has(HWFlowOptions::hwfUseDTR));
    RTSCTS->setChecked(port.HWFlow().has(HWFlowOptions::hwfUseRTS));
    const TSWFlowOptions sw = port.SWFlowOptions();
    SoftwareXmit->setChecked(sw == TSWFlowOptions::swfTransmit || sw == TSWFlowOptions::swfBoth);
    SoftwareRcv->setChecked(sw == TSWFlowOptions::swfReceive || sw == TSWFlowOptions::swfBoth);

    // The edits show the character's decimal code, not the character: 0x11 appears as 17, the form
    // characterFromEdit reads back.
    Edit1->setText(characterCode(port.XOnChar()));
    Edit2->setText(characterCode(port.XOffChar()));
}

void TComPortOptions::buildPortList()
{
    // The builder goes with this run, also when listing fails.
    auto builder = std::make_unique<TDeviceSelectionForm>(this);
    // The device kinds and port names have to be in place before ListDirectPorts, whose results
    // are read from DeviceList and UnopenableList.
    builder->Devices = m_devices;
    builder->Names = &SettingsPort->PortNames();
    builder->ListDirectPorts();
    // Clearing and refilling the box moves its current index. Unblocked, that would run
    // PortComboBoxChange and could overwrite the port in SettingsPort before FormShow has looked
    // for its entry.
    const QSignalBlocker blocker(PortComboBox);
    PortComboBox->clear();
    PortComboBox->addItems(builder->DeviceList);
    m_unopenable = builder->UnopenableList;
    // A port this user may not open is listed all the same, and says so.
    for (const QString& entry : m_unopenable) {
        const int index = PortComboBox->findText(entry, Qt::MatchExactly);
        if (index < 0)
            continue;
        // The mark goes into the item's extra roles and not its text, because the plain text is
        // what FormShow compares and DirectPortEntry parses.
        const QString why = entry + QStringLiteral(", ") + UnopenableMark;
        PortComboBox->setItemData(index, why, Qt::ToolTipRole);
        PortComboBox->setItemData(index, why, Qt::AccessibleTextRole);
        PortComboBox->setItemData(index, style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                  Qt::DecorationRole);
    }
}

bool TComPortOptions::ShowOptions()
{
    // Both steps come before the window is shown: showing it runs FormShow, which searches the
    // finished list.
    fillControls();
    buildPortList();

    // move() places the top left corner, so half the dialog is taken off the screen's centre: with
    // 1920 x 1040 available, (959, 519) less (255, 116) gives (704, 403).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Forgets the result of an earlier run, so a dialog that a runner merely hides does not count
    // as accepted.
    setResult(QDialog::Rejected);
    if (runner()) {
        // show() delivers the show event before it returns, so the port entry is already selected
        // when the runner gets the dialog.
        show();
        runner()(*this);
        if (isVisible())
            reject();
    } else {
        exec();
    }
    Accepted = result() == QDialog::Accepted;
    return Accepted;
}

void TComPortOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimized window is restored;
    // selecting the entry anew then would discard text being typed.
    if (!event->spontaneous())
        FormShow();
}

void TComPortOptions::FormShow()
{
    // With TAPI off the port is known by its number; otherwise by the name PortComboBoxChange last
    // stored.
    const QString wanted = SettingsPort->TapiMode() == TTapiMode::tmOff
                               ? DirectPortEntry::text(SettingsPort->ComNumber())
                               : DeviceName;
    // Gives the index of the first entry equal to the text but for ASCII case, or -1.
    auto entryOf = [this](const QString& text) {
        for (int i = 0; i < PortComboBox->count(); ++i) {
            if (sameTextIgnoringAsciiCase(PortComboBox->itemText(i), text))
                return i;
        }
        return -1;
    };
    int found = entryOf(wanted);
    // A port not yet chosen from the list (as at start, with the port read
    // from the settings file) opens by its number all the same: its entry
    // shows, and with it its device. Nothing is chosen by this.
    if (found < 0 && SettingsPort->ComNumber() != 0)
        found = entryOf(DirectPortEntry::text(SettingsPort->ComNumber()));
    {
        // Choosing the entry here is no change by the operator.
        const QSignalBlocker blocker(PortComboBox);
        PortComboBox->setCurrentIndex(found);
        if (found < 0)
            PortComboBox->setEditText(QString());
    }
    // The blocked signals would have led here, so the label and the line settings are brought up
    // to date by hand.
    showSelectedDevice();
}

QString TComPortOptions::selectedEntryText() const
{
    // Goes by the selected entry, not by the edit's text: while something is being typed the
    // earlier entry still counts. Nothing selected gives an empty text.
    const int index = PortComboBox->currentIndex();
    if (index < 0)
        return {};
    return PortComboBox->itemText(index).left(MaxTextLength);
}

void TComPortOptions::PortComboBoxChange()
{
    const QString text = selectedEntryText();
    // A direct port is kept as a number with TAPI off. Any other entry clears the number and is
    // remembered by name, which is how FormShow finds it next time.
    if (DirectPortEntry::isDirectPort(text)) {
        SettingsPort->SetTapiMode(TTapiMode::tmOff);
        SettingsPort->SetComNumber(DirectPortEntry::portNumber(text));
    } else {
        SettingsPort->SetTapiMode(TTapiMode::tmAuto);
        SettingsPort->SetComNumber(0);
        DeviceName = text;
    }
    showSelectedDevice();
}

// The operator sees which device the chosen COM number is on this machine.
void TComPortOptions::showSelectedDevice()
{
    const QString text = selectedEntryText();
    QString device;
    if (DirectPortEntry::isDirectPort(text)) {
        // A number that cannot be converted leaves the device empty: the label stays blank and the
        // line settings stay enabled.
        try {
            device = SettingsPort->PortNames().devicePath(DirectPortEntry::portNumber(text));
        } catch (const EConvertError&) {
        }
    }
    if (!device.isEmpty() && m_unopenable.contains(text))
        device += QStringLiteral(" (") + UnopenableMark + QLatin1Char(')');
    DeviceLabel->setText(device);
    // Speed, parity, bits and flow control mean nothing to some devices (a
    // network node).
    const bool node =
        !device.isEmpty() && m_devices && !m_devices->capabilitiesFor(device).lineSettings;
    DeviceLabel->setToolTip(node ? QStringLiteral("A network node: the line settings do not apply")
                                 : QString());
    // The casts give the list one element type, without which it could not be deduced from mixed
    // pointers.
    for (QWidget* lineSettings : {static_cast<QWidget*>(Bauds), static_cast<QWidget*>(Paritys),
                                  static_cast<QWidget*>(Databits), static_cast<QWidget*>(Stopbits),
                                  static_cast<QWidget*>(FlowControlBox)}) {
        // Disabled controls keep their values, and writeControls still reads them after OK.
        lineSettings->setEnabled(!node);
        lineSettings->setToolTip(node ? QStringLiteral("Does not apply to a network node")
                                      : QString());
    }
}

void TComPortOptions::SetTestHook(Runner r)
{
    // Applies to every dialog of the process; an empty runner brings back the modal loop.
    runner() = std::move(r);
}
