// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log-in of the node on each COM number (callsign and start-up commands),
// and where it is kept in the settings file: a section "Node COMn" for each
// port that is a network node, with the keys Callsign, Commands (how many)
// and Command1, Command2 ... The node's address itself is the port's entry in
// the section "Ports" (COM3=telnet://dx.example.net:7300).

#include "LoginWatcher.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

class ComPortNames;
class TIniFile;

class NodeProfiles
{
public:
    NodeLogin login(std::uint16_t comNumber) const;
    void setLogin(std::uint16_t comNumber, const NodeLogin& login);
    // What load() refused for the port: an entry (Callsign, CommandN) holding a
    // control character, which only a hand-edited file can, is left out of the
    // log-in. One text for each, saying section and key; none once the log-in
    // has been set anew.
    QStringList refusedEntries(std::uint16_t comNumber) const;

    // Makes COM comNumber the node at address (a device path telnet://... or
    // tcp://...), keeping every other port's device.
    static void setNodeAddress(ComPortNames& names, std::uint16_t comNumber,
                               const QString& address);

    // Reads the node sections (after the "Ports" section has been read).
    void load(const TIniFile& ini);
    // Writes the address of every port that is a network node (by the names
    // given), and the log-in of each one set since load(); nothing else in
    // the file changes (a section holding a refused entry stays as the
    // operator wrote it).
    void save(TIniFile& ini, const ComPortNames& names) const;

    static QString sectionName(std::uint16_t comNumber);

private:
    QMap<std::uint16_t, NodeLogin> m_logins;
    QMap<std::uint16_t, QStringList> m_refusals;
    // The ports whose log-in was set since the settings file was read.
    QSet<std::uint16_t> m_changed;
};
