#pragma once
// SIGTERM and SIGHUP, what a desktop sends its programs when the operator
// logs out (and a terminal when it closes), close the main window as File,
// Exit does: the port is closed and the settings are written, and when the
// settings cannot be written the error box says so and the program stays
// open, as it does after Exit. A dialog or message box that is open is closed
// first, as its Cancel would. So does the application's quit, when the event
// loop ends with the main window still open.
//
// The signal handler only writes a byte into a pipe; the window is closed from
// the event loop, which watches the pipe.

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

class QuitSignals : public QObject
{
public:
    // Catches the signals for the life of the object (one at a time), then
    // puts back the handlers that were there before.
    explicit QuitSignals(QWidget& mainWindow, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void signalArrived();
    void closeMainWindow();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    // The popup or modal window last closed on the way to the main window.
    QPointer<QWidget> m_inTheWay;
};
