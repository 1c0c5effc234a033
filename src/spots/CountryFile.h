// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QStringList>
#include <functional>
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
    // What a country file may hold: far more than the biggest one shared
    // (a few megabytes, some hundred thousand prefixes and calls).
    static constexpr qint64 MaxBytes = 16 << 20;
    static constexpr qsizetype MaxEntries = 500'000;

    // Reads the text of a country file; entries it cannot read are passed
    // over. Returns how many countries it holds; a text with more than
    // MaxEntries prefixes and calls is no country file: nothing is loaded
    // and errorString() says so.
    qsizetype load(QByteArrayView text);
    // Reads the file, a regular file of at most MaxBytes (a FIFO, a device
    // or a folder is not opened); false with errorString(), and nothing
    // loaded, when it cannot be read.
    bool loadFile(const QString& path);
    // Why the last load gave nothing; empty when it did not fail.
    QString errorString() const { return m_error; }
    bool isEmpty() const { return m_countries.empty(); }
    qsizetype countryCount() const { return qsizetype(m_countries.size()); }

    std::optional<Country> lookup(QByteArrayView call) const;
    // The country of this name or main prefix, letter case aside.
    std::optional<Country> country(const QString& nameOrPrefix) const;

    // The file the program uses: the named one if given, else the first of
    // the search places that is a regular file. Empty when none is.
    static QString findFile(const QString& named);
    // ~/.local/share/Tarvik16/cty.dat, then the places Debian's packages
    // put one (/usr/share/tlf/cty.dat, xlog's, cqrlog's).
    static QStringList searchPlaces();
    // While set, the search places are what it gives (tests decide what
    // exists); unset, the places above.
    using Places = std::function<QStringList()>;
    static void SetTestHook(Places places);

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
    QString m_error;
};
