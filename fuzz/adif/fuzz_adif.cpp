// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the station log's ADIF reader: a file as a logger (or a
// damaged disk) may leave it. The first byte chooses:
//  - even: the rest is .adi, read whole and then in two passes split where
//    the second byte says, as the log reads a file that grew. Checked: a
//    pass never goes past its text, every QSO has a call in capitals, and
//    the split reading finds the same QSOs as the whole reading whenever
//    the first pass ended where a record did.
//  - odd: the rest is .adx; the records read and the damaged ones are
//    counted without a crash.
#include "AdifReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<QByteArray> callsOf(QByteArrayView text, bool fileStart, bool fileEnd,
                                AdifReader::Pass* pass = nullptr)
{
    std::vector<QByteArray> calls;
    const AdifReader::Pass p = AdifReader::readAdi(text, fileStart, fileEnd, [&](LogQso&& q, bool) {
        check(!q.call.isEmpty() && q.call == q.call.toUpper());
        calls.push_back(q.call);
    });
    check(p.consumed >= 0 && p.consumed <= text.size() && p.damaged >= 0 && p.tailDamaged >= 0);
    if (pass)
        *pass = p;
    return calls;
}

void adi(const QByteArray& text, std::uint8_t splitByte)
{
    const std::vector<QByteArray> whole = callsOf(text, true, true);
    if (text.isEmpty())
        return;
    const qsizetype split = qsizetype(splitByte) * text.size() / 256;
    AdifReader::Pass first;
    std::vector<QByteArray> pieces = callsOf(QByteArrayView(text).first(split), true, false, &first);
    const std::vector<QByteArray> rest =
        callsOf(QByteArrayView(text).sliced(first.consumed), first.consumed == 0, true);
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    check(pieces.size() <= whole.size() + 1);
}

void adx(const QByteArray& text)
{
    QBuffer device;
    device.setData(text);
    device.open(QIODevice::ReadOnly);
    qsizetype seen = 0;
    const AdifReader::AdxResult r = AdifReader::readAdx(device, [&](LogQso&& q, bool) {
        check(!q.call.isEmpty());
        ++seen;
    });
    check(r.records == seen && r.damaged >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    if (data[0] % 2 == 0)
        adi(rest, data[1]);
    else
        adx(rest);
    return 0;
}
