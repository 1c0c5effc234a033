#pragma once
// The log-in of the node on each COM number (callsign and start-up commands),
// and where it is kept in the settings file: a section "Node COMn" for each
// port that is a network node, with the keys Callsign, Commands (how many)
// and Command1, Command2 ... The node's address itself is the port's entry in
// the section "Ports" (COM3=telnet://dx.example.net:7300).

#include "LoginWatcher.h"

#include <QMap>
#include <QString>
#include <cstdint>

class ComPortNames;
class TIniFile;

class NodeProfiles
{
public:
    NodeLogin login(std::uint16_t comNumber) const;
    void setLogin(std::uint16_t comNumber, const NodeLogin& login);

    // Makes COM comNumber the node at address (a device path telnet://... or
    // tcp://...), keeping every other port's device.
    static void setNodeAddress(ComPortNames& names, std::uint16_t comNumber,
                               const QString& address);

    // Reads the node sections (after the "Ports" section has been read).
    void load(const TIniFile& ini);
    // Writes the address and the log-in of every port that is a network node
    // (by the names given); nothing else in the file changes.
    void save(TIniFile& ini, const ComPortNames& names) const;

    static QString sectionName(std::uint16_t comNumber);

private:
    QMap<std::uint16_t, NodeLogin> m_logins;
};
