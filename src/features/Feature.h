// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Feature: how a part of the program beyond the monitor itself joins the main
// window. A feature is registered with the window once; the window then
//  - puts its commands into the menu it names and runs each one through its
//    one command binding (the error guard and the focus report after it);
//  - has it read its entries from the settings file while the window is
//    created, and set them into the one file in memory when the settings
//    are saved (the file is then replaced once);
//  - asks it about every spot before the DX window gets the line: a spot
//    any feature does not show stays in the terminal pane only; then every
//    feature is told of the spot and whether it was shown.
// A feature is off or invisible until the operator chooses it; one that has
// nothing to do with spots leaves the spot calls as they are.

#include <QList>
#include <functional>

class QAction;
class TIniFile;
struct Spot;

class Feature
{
public:
    struct Command
    {
        QAction* action;
        std::function<void()> run; // what choosing it does (may be empty)
    };

    virtual ~Feature() = default;

    // The feature's menu items, in their order, and what each does.
    virtual QList<Command> commands() = 0;
    virtual void load(const TIniFile& ini) = 0;
    virtual void save(TIniFile& ini) const = 0;

    // Whether the DX window shows the spot.
    virtual bool showsSpot(const Spot& /*spot*/) const { return true; }
    // A spot was received; `shown`: the DX window was given it.
    virtual void spotSeen(const Spot& /*spot*/, bool /*shown*/) {}
};
