// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal pane's handlers of the main window: the scrollback keys with
// the pause and resume characters, Clear Terminal and the choice of font.
#include "ComPort.h"
#include "FontDialog.h"
#include "GrowingLayout.h"
#include "SerialDevice.h"
#include "Terminal.h"
#include "Trvmain.h"
#include "VirtualKeys.h"

#include <QLabel>

namespace {

// Sends the pause or resume character when the pane is in the mode being
// left, the output buffer has room for it and the port is open, tested in
// this order. A character the port does not take is an error. A far end
// that does not pause at XOFF (a network node) would take them for typed
// text: it gets none.
void sendModeCharacter(TApdComPort& port, bool holdsFarEnd, bool inModeBeingLeft, char c)
{
    if (!holdsFarEnd)
        return;
    if (inModeBeingLeft && port.OutBuffFree() >= 1 && port.Open())
        port.PutChar(c);
}

} // namespace

void TTarvik16main::ApdTerminal1KeyDown(TApdTerminal&, std::uint16_t& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case VirtualKey::Prior:
    case VirtualKey::Up: {
        const bool holdsFarEnd = Session->capabilities().holdsFarEnd;
        sendModeCharacter(*ApdComPort1, holdsFarEnd, !ApdTerminal1->Scrollback(),
                          ApdComPort1->XOffChar());
        // A far end that does not pause: the pane keeps what it sends.
        if (!ApdTerminal1->Scrollback())
            ApdTerminal1->SetKeepWhileScrolling(!holdsFarEnd);
        ApdTerminal1->SetScrollback(true);
        ScrollbackModeLabel->setText(QStringLiteral("Scrollback Mode"));
        break;
    }
    case VirtualKey::End:
    case VirtualKey::Escape:
        sendModeCharacter(*ApdComPort1, Session->capabilities().holdsFarEnd,
                          ApdTerminal1->Scrollback(), ApdComPort1->XOnChar());
        ApdTerminal1->SetScrollback(false);
        ScrollbackModeLabel->setText(QStringLiteral("Normal Mode"));
        break;
    default:
        break;
    }
}

void TTarvik16main::ClearTerminal1Click()
{
    ApdTerminal1->ClearAll();
}

void TTarvik16main::Font1Click()
{
    FontDialog1->SetFont(ApdTerminal1->Font());
    if (FontDialog1->Execute()) {
        ApdTerminal1->SetFont(FontDialog1->Font());
        Layout->Refit();
    }
    ApdTerminal1->setFocus();
}
