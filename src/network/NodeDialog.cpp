// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeDialog.h"

#include "ComPortNames.h"
#include "NodeProfiles.h"
#include "ReadOnlyText.h"
#include "StatusField.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Edits the node settings of one COM port and hands them back as a NodeSetup, storing nothing
// itself. showPort() loads the fields from the names and profiles, and the constructor does not
// call it, so the fields start out empty. Each edit runs updateHint(), which rebuilds the values
// through setup() and enables OK when they parse as an address. setup() and valid() read the
// widgets afresh, so no second copy of the entries is kept.
constexpr int DefaultNodePort = 7300;

// A function-local static is built on first use, and stays empty until SetTestHook() fills it.
NodeDialog::Runner& runner()
{
    static NodeDialog::Runner instance;
    return instance;
}

// The port box as assistive tools see it: a combo box whose shown text is
// its chosen entry. (A screen reader reads a closed combo box by its text;
// the toolkit's own combo box gives it none, so the COM number went unread.)
class PortBoxAccessible : public QAccessibleWidget, public ReadOnlyText
{
public:
    explicit PortBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox)
    {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override
    {
        // Only the value is replaced; name, description and the rest still come from the base
        // class, so setAccessibleName() keeps working.
        if (t == QAccessible::Value)
            return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the result travels as void*, and with two base classes the text
        // interface need not lie at the address of this.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString shownText() const override { return box()->currentText(); }

private:
    // The static cast holds because the constructor takes nothing but a QComboBox.
    QComboBox* box() const { return static_cast<QComboBox*>(object()); }
};

const QString PortBoxName = QStringLiteral("NodePortBox");

// The factory is asked about objects across the whole application, so it answers for the one
// object name and returns null for others, which leaves them to the toolkit. The box must
// therefore have its name before its interface is first asked for.
QAccessibleInterface* portBoxFactory(const QString&, QObject* object)
{
    if (object && object->objectName() == PortBoxName)
        if (auto* box = qobject_cast<QComboBox*>(object))
            return new PortBoxAccessible(box);
    return nullptr;
}

} // namespace

NodeDialog::NodeDialog(const ComPortNames& names, const NodeProfiles& profiles, QWidget* parent)
    : QDialog(parent), m_names(names), m_profiles(profiles)
{
    setObjectName(QStringLiteral("NodeDialog"));
    setWindowTitle(QStringLiteral("Network Node"));

    // A static initialiser runs once, so later dialogs do not install the factory again.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(portBoxFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    PortBox = new QComboBox(this);
    PortBox->setObjectName(PortBoxName);
    // COM n sits at index n - 1; showPort(), setup() and the index handler all count on this.
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n)
        PortBox->addItem(QStringLiteral("COM%1").arg(n));
    HostEdit = new QLineEdit(this);
    // An example, said as one, where no host is entered yet.
    HostEdit->setPlaceholderText(QStringLiteral("for example dxc.example.net"));
    PortNumberBox = new QSpinBox(this);
    PortNumberBox->setRange(1, 65535);
    PortNumberBox->setValue(DefaultNodePort);
    PlainTcpBox = new QCheckBox(QStringLiteral("Plain &TCP (the node does not speak telnet)"), this);
    CallsignEdit = new QLineEdit(this);
    CallsignEdit->setMaxLength(32);
    CommandsEdit = new QPlainTextEdit(this);
    // Tab moves to the next field instead of entering a tab, so the keyboard user is not held in
    // the box.
    CommandsEdit->setTabChangesFocus(true);
    CommandsEdit->setFixedHeight(80);
    HintLabel = new QLabel(this);
    HintLabel->setWordWrap(true);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Letters of their own: Alt+C is the callsign's.
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("C&ancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Use as:"), PortBox);
    form->addRow(QStringLiteral("&Host:"), HostEdit);
    form->addRow(QStringLiteral("&Port:"), PortNumberBox);
    form->addRow(QString(), PlainTcpBox);
    form->addRow(QStringLiteral("&Callsign:"), CallsignEdit);
    form->addRow(QStringLiteral("&Start-up commands\n(one a line):"), CommandsEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(HintLabel);
    layout->addWidget(Buttons);
    // The form's labels name their fields for assistive tools too.
    PortBox->setAccessibleName(QStringLiteral("Use as"));
    HostEdit->setAccessibleName(QStringLiteral("Host"));
    PortNumberBox->setAccessibleName(QStringLiteral("Port"));
    CallsignEdit->setAccessibleName(QStringLiteral("Callsign"));
    CommandsEdit->setAccessibleName(QStringLiteral("Start-up commands"));

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A new choice is said as it is made: a screen reader reads nothing of
    // a change in a closed combo box by itself.
    auto* chosen = new TAnnouncement(PortBox);
    // Connected after the box is filled, because the first addItem() moves the index from -1 to 0
    // and would already run this. The fields are loaded before the announcement, so they match the
    // port when it is spoken.
    connect(PortBox, &QComboBox::currentIndexChanged, this, [this, chosen](int index) {
        showPort(std::uint16_t(index + 1));
        chosen->Announce(PortBox->currentText());
    });
    connect(HostEdit, &QLineEdit::textChanged, this, [this] { updateHint(); });
    connect(PortNumberBox, &QSpinBox::valueChanged, this, [this] { updateHint(); });
    connect(PlainTcpBox, &QCheckBox::toggled, this, [this] { updateHint(); });
    setMinimumWidth(420);
    updateHint();
}

void NodeDialog::showPort(std::uint16_t comNumber)
{
    // A number outside the list falls back to COM1, so the index set below is a valid one.
    if (comNumber < 1 || comNumber > ComPortNames::HighestPort)
        comNumber = 1;
    {
        // Without the blocker the index change would call showPort() a second time and announce a
        // choice the operator did not make.
        const QSignalBlocker blocker(PortBox);
        PortBox->setCurrentIndex(comNumber - 1);
    }
    // A path that is no well-formed node address, such as that of a serial device, gives nothing
    // here, and the fields fall back to an empty host, the default port and telnet.
    const auto address = NodeAddress::parse(m_names.devicePath(comNumber));
    HostEdit->setText(address ? address->host : QString());
    PortNumberBox->setValue(address ? address->port : DefaultNodePort);
    PlainTcpBox->setChecked(address && address->kind == NodeAddress::Kind::Tcp);
    const NodeLogin login = m_profiles.login(comNumber);
    // Latin-1 both here and in setup(), so each stored byte maps to one character and back to the
    // same byte.
    CallsignEdit->setText(QString::fromLatin1(login.callsign));
    QStringList commands;
    for (const QByteArray& command : login.commands)
        commands.append(QString::fromLatin1(command));
    CommandsEdit->setPlainText(commands.join(u'\n'));
    updateHint();
}

NodeSetup NodeDialog::setup() const
{
    NodeSetup result;
    result.comNumber = std::uint16_t(PortBox->currentIndex() + 1);
    NodeAddress typed;
    typed.kind = PlainTcpBox->isChecked() ? NodeAddress::Kind::Tcp : NodeAddress::Kind::Telnet;
    typed.host = HostEdit->text().trimmed();
    // Brackets typed around an IPv6 address come off, since toString() adds its own; [2001:db8::7]
    // would otherwise end up bracketed twice and be refused.
    if (typed.host.startsWith(u'[') && typed.host.endsWith(u']'))
        typed.host = typed.host.mid(1, typed.host.size() - 2);
    typed.port = std::uint16_t(PortNumberBox->value());
    // Entries that do not parse are returned as typed, so valid() and updateHint() can judge them
    // again; host a:b becomes [a:b]:7300, which is no IPv6 address.
    result.address = NodeAddress::parse(typed.toString()).value_or(typed);
    // What is typed or pasted here is sent: a tab or another control
    // character in it becomes a blank, so that every entry can be sent.
    const auto sendable = [](const QString& text) {
        QByteArray bytes = text.toLatin1();
        for (char& c : bytes)
            if (static_cast<unsigned char>(c) < 32 || c == 127)
                c = ' ';
        // Trimming comes after the replacement, so a leading tab turned into a blank goes too.
        return bytes.trimmed();
    };
    result.login.callsign = sendable(CallsignEdit->text());
    for (const QString& line : CommandsEdit->toPlainText().split(u'\n')) {
        const QByteArray command = sendable(line);
        // A blank line in the box would otherwise be sent to the node as a bare line end. The
        // length is cut to 255 bytes after cleaning.
        if (!command.isEmpty())
            result.login.commands.append(command.left(255));
    }
    return result;
}

bool NodeDialog::valid() const
{
    const NodeSetup values = setup();
    return NodeAddress::parse(values.address.toString()).has_value();
}

void NodeDialog::updateHint()
{
    const bool ok = valid();
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
    // Tested first because an empty host is invalid as well and would get the wrong hint. The spin
    // box keeps the port within 1 to 65535, so the remaining failures lie in the host.
    if (HostEdit->text().trimmed().isEmpty())
        HintLabel->setText(QStringLiteral("Enter the node's host name or address."));
    else if (!ok)
        HintLabel->setText(QStringLiteral("That is not a host name or an IP address."));
    else
        HintLabel->setText(QStringLiteral("The port will be %1.").arg(setup().address.toString()));
    // Read with the address: the hint says what the entry makes.
    HostEdit->setAccessibleDescription(HintLabel->text());
}

bool NodeDialog::execute()
{
    // With a runner installed exec() is not reached, so no window waits for input and the runner's
    // result stands for the operator's choice.
    if (runner())
        return runner()(*this);
    return exec() == QDialog::Accepted;
}

void NodeDialog::SetTestHook(Runner r)
{
    // Passing an empty Runner brings the real dialog back.
    runner() = std::move(r);
}
