// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TComPortOptions: the communications options dialog. It edits the settings
// held by its own port object SettingsPort, which is never opened: the
// Communications command copies the main port into it, runs the dialog and,
// after OK, copies the edited settings back into the main port.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DeviceFactory;
class TApdComPort;
class TRadioGroup;
class TStatusField;

class TComPortOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TComPortOptions(QWidget* parent = nullptr);
    ~TComPortOptions() override;

    // How the list and the device label mark a port that is there but that
    // this user may not open.
    inline static const QString UnopenableMark = QStringLiteral("no permission to open");

    // Speeds of the items of Bauds, each divided by 10.
    static constexpr std::array<std::uint16_t, 10> BaudTable{30,  60,   120,  240,  480,
                                                             960, 1920, 3840, 5760, 11520};

    // Controls, named as the form names them.
    QGroupBox* Comports = nullptr;
    QComboBox* PortComboBox = nullptr;
    TStatusField* DeviceLabel = nullptr; // the device the selected entry is
    TRadioGroup* Bauds = nullptr;
    TRadioGroup* Paritys = nullptr;
    TRadioGroup* Databits = nullptr;
    TRadioGroup* Stopbits = nullptr;
    QGroupBox* FlowControlBox = nullptr;
    QCheckBox* DTRRTS = nullptr;
    QCheckBox* RTSCTS = nullptr;
    QCheckBox* SoftwareXmit = nullptr;
    QCheckBox* SoftwareRcv = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // The settings being edited; owned, never opened.
    TApdComPort* SettingsPort = nullptr;
    // The last run ended with OK.
    bool Accepted = false;
    // The last port-box text that was not a direct-port entry.
    QString DeviceName;

    // Writing copies the given port's settings into SettingsPort (nothing
    // when it is SettingsPort itself). Reading first writes the controls into
    // SettingsPort when the last run ended with OK, then gives SettingsPort.
    void SetPortSettings(const TApdComPort* port);
    TApdComPort* PortSettings();

    // Fills the controls from SettingsPort, builds the port list and runs
    // the dialog modally. Returns Accepted.
    bool ShowOptions();

    // Handlers.
    void FormShow();
    void PortComboBoxChange();

    // While a runner is installed, ShowOptions shows the dialog without a
    // modal loop and hands it to the runner, which may set the controls and
    // press OK or Cancel; a run the runner leaves open ends with Cancel.
    using Runner = std::function<void(TComPortOptions& dialog)>;
    static void SetTestHook(Runner runner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void fillControls();
    void buildPortList();
    void writeControls();
    void showSelectedDevice();
    QString selectedEntryText() const;

    QStringList m_unopenable; // entries of the list this user may not open
    // The kinds of device of the port whose settings are edited.
    const DeviceFactory* m_devices = nullptr;
};
