// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window started as the program starts it, with its settings file in
// a folder of the test's own.
#include "BoxRecorder.h"
#include "CountryFile.h"
#include "TestHook.h"
#include "Trvmain.h"

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class TkxMemo;

// The lines a list window holds, oldest first.
QStringList windowLines(const TkxMemo& memo);

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(configDir.isValid());
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", configDir.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // Writes the settings file before the window starts.
    void writeSettings(const QByteArray& content);
    QByteArray settingsOnDisk() const;
    QString settingsPath() const { return configDir.filePath(QStringLiteral("Tarvik16.ini")); }

    TTarvik16main& start();

    QTemporaryDir configDir;
    BoxRecorder boxes;
    // A country file is looked for in the program's own data folder only,
    // which the test chooses (XDG_DATA_HOME): never in the machine's.
    TestHook countryPlaces{&CountryFile::SetTestHook, [] {
                               return QStringList{QStandardPaths::writableLocation(
                                                      QStandardPaths::GenericDataLocation) +
                                                  QStringLiteral("/Tarvik16/cty.dat")};
                           }};
    std::unique_ptr<TTarvik16main> window;
};
