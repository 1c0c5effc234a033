// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallFileSystem.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

namespace {

const char* fillerName = "filler";

} // namespace

SmallFileSystem::SmallFileSystem(int kilobytes)
{
    if (!m_dir.isValid())
        return;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
}

SmallFileSystem::~SmallFileSystem()
{
    // The folder is unmounted here, before m_dir's own destructor removes it; MNT_DETACH lets this
    // succeed even while a file in it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

// Call it only when isMounted() is true; otherwise the filler grows on the file system that holds
// the temporary folder.
void SmallFileSystem::fill()
{
    const QByteArray path = QFile::encodeName(filePath(QString::fromLatin1(fillerName)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // Big pieces first, then single bytes for what is left of the last block.
    const QByteArray block(4096, 'f');
    // Each size is written until a write fails; a short write still counts as progress, and the
    // next one then reports the full disk.
    for (std::size_t piece : {std::size_t(4096), std::size_t(1)}) {
        while (::write(fd, block.constData(), piece) > 0) {
        }
    }
    ::close(fd);
}

void SmallFileSystem::free()
{
    QFile::remove(filePath(QString::fromLatin1(fillerName)));
}
