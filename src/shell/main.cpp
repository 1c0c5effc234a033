// Tarvik 16: a monitor for an amateur-radio DX cluster reached through a TNC
// on a serial port.
#include "ErrorBox.h"
#include "ProgramIcon.h"
#include "QuitSignals.h"
#include "Trvmain.h"

int main(int argc, char** argv)
{
    Tarvik16Application app(argc, argv);
    app.setWindowIcon(QIcon(programIconPixmap()));

    TTarvik16main mainWindow;
    mainWindow.CreateDialogs();
    mainWindow.show();
    QuitSignals quitSignals(mainWindow);
    return app.exec();
}
