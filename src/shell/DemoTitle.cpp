#include "DemoTitle.h"

#include "Trvmain.h"

QString DemoTitle(const QString& monitoringText)
{
    if (monitoringText == QLatin1String("Monitoring OFF"))
        return QStringLiteral("Tarvik 16 - demo: choose Monitor to start");
    return QStringLiteral("Tarvik 16 - demo");
}

void FollowDemoTitle(TTarvik16main& window)
{
    window.setWindowTitle(DemoTitle(window.StatusLabel->text()));
    QObject::connect(window.StatusLabel, &TStatusField::TextChanged, &window,
                     [&window](const QString& text) { window.setWindowTitle(DemoTitle(text)); });
}
