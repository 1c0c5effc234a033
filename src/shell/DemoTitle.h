// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bundled demo's window title: while nothing is monitored it tells a new
// user what to do first; once Monitor has started it says only that this is
// the demo, and it asks again when monitoring is off.
#include <QString>

class TTarvik16main;

QString DemoTitle(bool monitoring);

// Sets the title now and keeps it following the state of the window's session.
void FollowDemoTitle(TTarvik16main& window);
