// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapScale.h"

#include <algorithm>
#include <cmath>

BandMapScale::BandMapScale(Band band) : m_band(band)
{
    if (const std::optional<BandPlan::Edges> edges = BandPlan::edges(band)) {
        m_bandLow = edges->lowKHz;
        m_bandHigh = edges->highKHz;
    }
    m_low = m_bandLow;
    m_high = m_bandHigh;
}

void BandMapScale::centreOn(double kHz)
{
    const double span = std::min(spanKHz(), m_bandHigh - m_bandLow);
    double low = kHz - span / 2;
    low = std::clamp(low, m_bandLow, m_bandHigh - span);
    m_low = low;
    m_high = low + span;
}

void BandMapScale::zoomIn()
{
    const double centre = (m_low + m_high) / 2;
    const double span = std::max(MinSpanKHz, spanKHz() / 2);
    m_low = centre - span / 2;
    m_high = centre + span / 2;
    centreOn(centre);
}

void BandMapScale::zoomOut()
{
    const double centre = (m_low + m_high) / 2;
    const double span = std::min(m_bandHigh - m_bandLow, spanKHz() * 2);
    m_low = centre - span / 2;
    m_high = centre + span / 2;
    centreOn(centre);
}

void BandMapScale::follow(double kHz)
{
    if (kHz < m_bandLow || kHz > m_bandHigh)
        return;
    const double margin = spanKHz() * FollowMargin;
    if (kHz < m_low + margin || kHz > m_high - margin)
        centreOn(kHz);
}

double BandMapScale::yOf(double kHz, double height) const
{
    return (kHz - m_low) / spanKHz() * height;
}

std::vector<BandMapScale::Tick> BandMapScale::ticks(double height, double minSpacing) const
{
    std::vector<Tick> result;
    if (height <= 0)
        return result;
    const double perKHz = height / spanKHz();
    double step = 0.1;
    for (double decade = 0.1; decade < 1e6; decade *= 10) {
        const double candidates[] = {decade, 2 * decade, 5 * decade};
        const auto fits = std::find_if(std::begin(candidates), std::end(candidates),
                                       [&](double s) { return s * perKHz >= minSpacing; });
        if (fits != std::end(candidates)) {
            step = *fits;
            break;
        }
    }
    // Counted in tenths of a kHz, so that the steps add up exactly.
    const qint64 tenths = std::llround(step * 10);
    qint64 at = qint64(std::ceil(m_low * 10 / double(tenths) - 1e-9)) * tenths;
    for (; at <= std::llround(m_high * 10); at += tenths) {
        const double kHz = double(at) / 10.0;
        const QString label = tenths % 10 == 0 ? QString::number(at / 10)
                                               : QString::number(kHz, 'f', 1);
        result.push_back({kHz, yOf(kHz, height), label});
    }
    return result;
}

std::vector<BandMapScale::Placed>
BandMapScale::place(const std::vector<BandMapSpot>& spots, double height, double labelHeight) const
{
    std::vector<Placed> placed;
    for (int i = 0; i < int(spots.size()); ++i) {
        const BandMapSpot& spot = spots[std::size_t(i)];
        if (!inView(spot.kHz))
            continue;
        const double y = yOf(spot.kHz, height);
        placed.push_back({i, y, y});
    }
    if (placed.empty())
        return placed;
    const double half = labelHeight / 2;
    const double n = double(placed.size());
    if (n * labelHeight > height) {
        const double share = height / n;
        for (std::size_t i = 0; i < placed.size(); ++i)
            placed[i].labelY = share * (double(i) + 0.5);
        return placed;
    }
    // Down from the top, each label below the one before; then up from the
    // bottom, so that the last ones fit, each above the one after.
    double before = -1e300;
    for (Placed& p : placed) {
        p.labelY = std::max({p.labelY, half, before + labelHeight});
        before = p.labelY;
    }
    double after = 1e300;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        it->labelY = std::min({it->labelY, height - half, after - labelHeight});
        after = it->labelY;
    }
    return placed;
}
