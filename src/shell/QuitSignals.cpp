// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuitSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> caughtSignals = {SIGTERM, SIGHUP, SIGINT};

// The pipe the handler writes into: [0] read end, [1] write end.
int signalPipe[2] = {-1, -1};
struct sigaction previous[caughtSignals.size()];

extern "C" void onQuitSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a byte that wakes the loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QWidget& mainWindow, QObject* parent)
    : QObject(parent), m_window(&mainWindow)
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::signalArrived);

    struct sigaction action
    {
    };
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &action, &previous[i]);

    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_window && m_window->isVisible())
            closeWindow();
    });
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        ::sigaction(caughtSignals[i], &previous[i], nullptr);
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void QuitSignals::signalArrived()
{
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    m_inTheWay = nullptr;
    closeMainWindow();
}

void QuitSignals::closeMainWindow()
{
    // A menu, dialog or message box runs its own event loop, and the window's
    // close must not run inside it: close that first, and come back once its
    // loop has ended. One that does not close leaves everything as it is.
    QWidget* inTheWay = QApplication::activePopupWidget();
    if (!inTheWay)
        inTheWay = QApplication::activeModalWidget();
    if (inTheWay) {
        if (inTheWay == m_inTheWay)
            return;
        m_inTheWay = inTheWay;
        inTheWay->close();
        QTimer::singleShot(0, this, &QuitSignals::closeMainWindow);
        return;
    }
    m_inTheWay = nullptr;
    if (m_window && m_window->isVisible())
        closeWindow();
}

void QuitSignals::closeWindow()
{
    if (auto* signalled = dynamic_cast<SignalledClose*>(m_window.data()))
        signalled->closeForSignal();
    else
        m_window->close();
}
