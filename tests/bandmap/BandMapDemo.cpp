// SPDX-License-Identifier: GPL-3.0-or-later
// A band map to look at by hand (under Xvfb, with a screen reader): the
// feature's window over a few rows of the spot table's shape, the radio
// read from rigctld at the port given; with "crowded", 60 more spots
// within 14000-14100 kHz, as a skimmer feed leaves on 20 m.
//   bandmap_demo RIGCTLD_PORT [BAND] [crowded]
#include "BandMapFeature.h"
#include "BandMapWindow.h"
#include "RigFrequencyPoller.h"
#include "SpotRows.h"

#include <QApplication>
#include <QStandardItemModel>

#include <cmath>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const quint16 port = args.size() > 1 ? quint16(args[1].toUInt()) : 4532;
    const Band band = BandPlan::bandNamed(args.value(2, QStringLiteral("20m"))).value_or(Band::B20m);

    QStandardItemModel model;
    const SpotRow rows[] = {
        {14025.1, "Q9XYZ", SpotGrade::Valid, 5, 2, Needed::NewBand},
        {14025.3, "Q9XYA", SpotGrade::Busted, 1, 1},
        {14025.6, "Q2ABC", SpotGrade::Unknown, 0, 0, Needed::NewCountry},
        {14026.0, "Q3DEF", SpotGrade::Valid, 8, 14, Needed::Worked},
        {14031.5, "Q4GHI", SpotGrade::Moved, 2, 25},
        {14074.0, "Q5FT8", SpotGrade::Valid, 12, 4, Needed::NewMode},
        {14195.0, "Q6SSB", SpotGrade::Valid, 3, 8},
        {14210.0, "Q7DX", SpotGrade::Unknown, 0, 40, Needed::WorkedConfirmed},
        {7030.0, "Q8FORTY", SpotGrade::Valid, 4, 1},
    };
    auto add = [&model](const SpotRow& r) {
        auto* item = new QStandardItem;
        for (int role = SpotRowRoles::KHz; role <= SpotRowRoles::LikelyCall; ++role)
            item->setData(roleOf(r, role), role);
        model.appendRow(item);
    };
    for (const SpotRow& r : rows)
        add(r);
    std::vector<QByteArray> calls;
    if (args.value(3) == QStringLiteral("crowded")) {
        for (int i = 0; i < 60; ++i)
            calls.push_back("Q" + QByteArray::number(i) + "SKM");
        for (int i = 0; i < 60; ++i) {
            const double kHz = 14000.0 + std::round(std::fmod(i * 37.3, 100.0) * 10) / 10;
            add({kHz, calls[std::size_t(i)].constData(), SpotGrade(i % 4), i % 9, i % 35,
                 i % 11 == 0 ? Needed::NewCountry : Needed::Nothing});
        }
    }

    QWidget main;
    main.setWindowTitle(QStringLiteral("Tarvik 16"));
    BandMapFeature feature(&main);
    feature.setModel(&model);
    feature.setRigEndpoint(QStringLiteral("127.0.0.1"), port);
    BandMapWindow* window = feature.open(band);
    QObject::connect(window, &BandMapWindow::closed, &app, &QApplication::quit);
    return app.exec();
}
