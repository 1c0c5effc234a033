// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The talk trigger: the operator's own marker (UserTriggerString, kept in
// "[User Options] User Trigger String"), which sends the lines holding it to
// the announcement window, and whether such a line raises an alert as a
// wanted station does. Settings, Talk Trigger... sets both; it offers
// "CALL de" from the callsign a network node logs in with.
//
// The alert is off in a new installation; the choice is kept as
//
//   [Talk Trigger]
//   Alert=1
//
// written only once the operator has pressed OK in the dialog (or the file
// has it).

#include <QByteArray>
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TIniFile;

struct TalkTriggerSettings
{
    QByteArray trigger;
    bool alert = false;
    bool operator==(const TalkTriggerSettings&) const = default;
};

class TalkTrigger
{
public:
    bool alertOn() const { return m_alert; }
    void setAlert(bool on);

    void Load(const TIniFile& ini);
    void Save(TIniFile& ini) const;

    // "CALL de" for a callsign (blanks around it dropped); empty for none.
    static QByteArray triggerFor(const QByteArray& callsign);

private:
    bool m_alert = false;
    bool m_chosen = false;
};

// The dialog: the trigger's text, a button that puts "CALL de" into it, the
// alert's check box, OK and Cancel; Escape cancels.
class TalkTriggerDialog : public QDialog
{
public:
    // offered: the "CALL de" the button puts in; empty leaves it greyed out.
    TalkTriggerDialog(const QByteArray& offered, QWidget* parent = nullptr);

    void setSettings(const TalkTriggerSettings& settings);
    TalkTriggerSettings settings() const;

    QLineEdit* TriggerEdit = nullptr;
    QPushButton* UseCallButton = nullptr;
    QCheckBox* AlertBox = nullptr;

    // While a runner is installed, Execute hands it the dialog (set up as
    // the operator would find it) instead of showing it; its answer is the
    // dialog's.
    using Runner = std::function<bool(TalkTriggerDialog&)>;
    static void SetTestHook(Runner runner);
    bool Execute();

private:
    QByteArray m_offered;
};
