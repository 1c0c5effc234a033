// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file system of a few kilobytes of the test's own (a tmpfs mounted on a
// temporary folder), so that a test can run the disk full. Mounting needs the
// right to mount; without it isMounted() is false and the test skips.
#include <QString>
#include <QTemporaryDir>

class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes = 16);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Fills every free byte with a file of its own; free() removes it.
    void fill();
    void free();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
