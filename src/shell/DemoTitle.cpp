// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoTitle.h"

#include "Trvmain.h"

// Turns a session state into the title text and applies it through one lambda, first directly and
// then on each stateChanged; every state but Off counts as monitoring.
QString DemoTitle(bool monitoring)
{
    if (!monitoring)
        return QStringLiteral("Tarvik 16 - demo: choose Monitor to start");
    return QStringLiteral("Tarvik 16 - demo");
}

void FollowDemoTitle(TTarvik16main& window)
{
    auto follow = [&window](const MonitorSession::Status& status) {
        window.setWindowTitle(DemoTitle(status.state != MonitorSession::State::Off));
    };
    follow(window.Session->status());
    QObject::connect(window.Session, &MonitorSession::stateChanged, &window, follow);
}
