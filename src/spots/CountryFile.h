#pragma once
// Countries of calls, from a country file in the CTY format that logging
// programs share. Each entry is a header line
//   name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: prefix:
// followed by its prefixes and exact calls, separated by commas and ended by
// a semicolon, over as many lines as needed. "=CALL" is an exact call; a
// prefix or call may carry its own zones, "(14)" for the CQ zone and "[28]"
// for the ITU zone (also "<lat/lon>", "{EU}" and "~1.0~", read and passed
// over except the continent). A '*' before the main prefix marks an entity
// of one award list only; it is kept as the prefix without the '*'.
//
// A call is looked up as: its exact entry; else, for a call with a '/', the
// part that names where it is (Q9/Q1ABC/P: Q9; Q1ABC/Q9: Q9), after
// dropping /P, /M, /QRP, /A and a single digit; then the longest prefix
// that begins the call. /MM and /AM have no country.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

struct Country
{
    QString name;
    QString prefix;    // main prefix, "Q9"
    QString continent; // "EU"
    int cqZone = 0;
    int ituZone = 0;

    friend bool operator==(const Country&, const Country&) = default;
};

class CountryFile
{
public:
    // Reads the text of a country file; entries it cannot read are passed
    // over. Returns how many countries it holds.
    qsizetype load(QByteArrayView text);
    // Reads the file; false (and nothing loaded) when it cannot be read.
    bool loadFile(const QString& path);
    bool isEmpty() const { return m_countries.empty(); }
    qsizetype countryCount() const { return qsizetype(m_countries.size()); }

    std::optional<Country> lookup(QByteArrayView call) const;

    // The file the program uses: the named one if given, else the first of
    // ~/.local/share/Tarvik16/cty.dat and the places Debian's packages put
    // one (/usr/share/tlf/cty.dat ...) that exists. Empty when none does.
    static QString findFile(const QString& named);
    static QStringList searchPlaces();

private:
    struct Entry
    {
        int country = -1;
        std::optional<int> cqZone;
        std::optional<int> ituZone;
        QString continent;
    };
    std::optional<Country> resolve(const Entry& entry) const;
    const Entry* longestPrefix(QByteArrayView part) const;

    std::vector<Country> m_countries;
    QHash<QByteArray, Entry> m_exact;
    QHash<QByteArray, Entry> m_prefixes;
    qsizetype m_longestPrefix = 0;
};
