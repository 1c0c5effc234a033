// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The environment every test binary runs in, set by its main() before Qt
// starts: whatever the machine or the user who runs the suite has set, the
// tests meet the same one. Nothing of the user's own is read or written
// (settings, data, a session bus with a notification server or a speech
// server on it), texts and numbers are in the C locale, times in UTC, the
// screen is unscaled, and temporary files go to the build folder, not to a
// TMPDIR that may be small.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#ifndef TARVIK16_TEST_TMPDIR
#error "the tests' CMake gives the temporary folder"
#endif

namespace TestEnvironment {

// Sets it up; the returned folder holds the private home and lives as long
// as the caller keeps it.
inline std::unique_ptr<QTemporaryDir> pin()
{
    // Texts of the system (strerror) and numbers as the tests compare them.
    qunsetenv("LANGUAGE");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("TZ", "UTC");
    tzset();

    // Sizes in pixels as the tests' layouts and fonts expect them.
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_USE_PHYSICAL_DPI",
          "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
          "SPEECHD_ADDRESS", "SPEECHD_HOST", "SPEECHD_PORT"})
        qunsetenv(name);

    const QByteArray tmp = TARVIK16_TEST_TMPDIR;
    QDir().mkpath(QString::fromLocal8Bit(tmp));
    qputenv("TMPDIR", tmp);

    auto home = std::make_unique<QTemporaryDir>(QString::fromLocal8Bit(tmp) + QStringLiteral("/home-XXXXXX"));
    if (!home->isValid()) {
        std::fprintf(stderr, "cannot make a private home in %s\n", tmp.constData());
        std::exit(2);
    }
    const QByteArray root = QFile::encodeName(home->path());
    struct Folder { const char* variable; const char* path; };
    const Folder folders[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", "/.config"},
        {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_CACHE_HOME", "/.cache"},
        {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_RUNTIME_DIR", "/run"},
        {"XDG_CONFIG_DIRS", "/etc/xdg"},
    };
    for (const Folder& f : folders) {
        const QByteArray path = root + f.path;
        QDir().mkpath(QFile::decodeName(path));
        qputenv(f.variable, path);
    }
    QFile::setPermissions(QFile::decodeName(root + "/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No session bus: a test that wants one starts its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/run/no-session-bus");
    return home;
}

} // namespace TestEnvironment
