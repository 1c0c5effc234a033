// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TStatusField: a label that shows one value, such as the port or the
// monitoring state. Assistive tools read it as a read-only text: the
// field's name (its accessible name, "Monitoring") and its value and text
// (the shown text, "Monitoring ON"), also where a screen reader reads the
// whole status bar; they hear of every change of the value as a change of
// this field's text.
//
// A field whose changes the operator must hear at once (the monitoring
// state, the terminal mode) is announced: its new value also goes out as a
// notification, which a screen reader speaks wherever the focus is.
//
// setText hides QLabel::setText: set the text through a TStatusField
// pointer, or the change is shown but not announced.

#include <QFrame>
#include <QLabel>

class TAnnouncement;

class TStatusField : public QLabel
{
    Q_OBJECT
public:
    explicit TStatusField(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);

    bool Announced() const { return m_notice != nullptr; }
    void SetAnnounced(bool announced);

    // Where the form puts the field's left edge; StatusRow moves it to the
    // right only when the field before it needs the room.
    int FormLeft() const { return m_formLeft; }
    void SetFormLeft(int left) { m_formLeft = left; }

signals:
    // The shown value changed (not sent when the same text is set again).
    void TextChanged(const QString& text);

private:
    int m_formLeft = 0;
    TAnnouncement* m_notice = nullptr; // the notification of an announced field
};

// TAnnouncement: says a text to assistive tools wherever the focus is (a
// notification inside its owner, which a screen reader speaks as it comes
// into view). For what the operator must hear at once and a screen reader
// would not read of itself, such as a combo box's new choice.
class TAnnouncement : public QWidget
{
    Q_OBJECT
public:
    explicit TAnnouncement(QWidget* owner);
    void Announce(const QString& text);
};

// TStatusBar: the panel that holds the status fields. Assistive tools know
// it as the window's status bar (a screen reader's "read the status bar"
// finds it).
class TStatusBar : public QFrame
{
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
};
