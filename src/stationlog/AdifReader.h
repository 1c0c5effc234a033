// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a station's log in ADIF, the format loggers export: keeping of each
// QSO only what tells what a spot is worth (call, band, mode class, DXCC
// entity number, confirmed).
//
// The text form (.adi): an optional header (any text not beginning with '<',
// up to <EOH>), then records of fields <NAME:LEN> or <NAME:LEN:TYPE> followed
// by LEN of data, each record ended by <EOR>; names in any case, text between
// fields passed over. LEN counts bytes in most loggers but characters in
// some, for UTF-8 data: the byte count is taken where the text after it goes
// on at a '<' (blanks before it allowed), else the character count where it
// does; else a byte count or character count ending at a blank; else the
// field is broken.
// A record with a broken field, or cut off (its data running past the end,
// or a new CALL before its <EOR>), is skipped and counted as damaged, and
// reading goes on with the next field. A last record without <EOR> at the
// end of the file is taken.
//
// The XML form (.adx): <ADX><HEADER>..</HEADER><RECORDS><RECORD><CALL>..
// </CALL>..</RECORD></RECORDS></ADX>; user-defined and application fields
// are passed over.

#include "BandPlan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

// The modes as the needed rules tell them apart.
enum class ModeClass : std::uint8_t { CW, Phone, Digital, Other };

namespace ModeClasses {
// An ADIF MODE and SUBMODE: CW; phone (SSB, USB, LSB, AM, FM and the digital
// voice modes); every other mode named is digital (RTTY, PSK, FT8, FT4...).
// Other only when neither is given.
ModeClass ofAdif(QByteArrayView mode, QByteArrayView submode);
// A spot's mode; Mode::Other is ModeClass::Other.
ModeClass of(Mode mode);
} // namespace ModeClasses

struct LogQso
{
    QByteArray call; // in capitals
    Band band = Band::Other;
    ModeClass mode = ModeClass::Other;
    std::uint16_t dxcc = 0; // 0: not given
    bool confirmed = false; // QSL, LoTW or eQSL received (Y or V)
};

namespace AdifReader {

// What one pass over a text of .adi found.
struct Pass
{
    // Bytes through the end of the last record ended by <EOR> (or of the
    // header): where the next pass begins.
    qsizetype consumed = 0;
    qsizetype damaged = 0;     // records skipped before `consumed`
    qsizetype tailDamaged = 0; // after it, at the end of the file
};

// complete: ended by <EOR>; else the last record of the file, without it.
using Sink = std::function<void(LogQso&& qso, bool complete)>;

// Reads the records of text. fileStart: the text begins the file (a header
// may come first). fileEnd: nothing follows the text; otherwise a record
// that goes on past the text is left for the next pass, beginning at
// `consumed` with what follows.
Pass readAdi(QByteArrayView text, bool fileStart, bool fileEnd, const Sink& sink);

// Reads a whole .adx. Returns the records read; on an XML error the records
// before it are kept, and error says where it is.
struct AdxResult
{
    qsizetype records = 0;
    qsizetype damaged = 0;
    QString error;
};
AdxResult readAdx(QIODevice& device, const Sink& sink);

// Whether a file beginning with these bytes is the XML form.
bool looksLikeAdx(QByteArrayView start);

} // namespace AdifReader
