// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapScale.h"

#include <algorithm>
#include <cmath>

// Turns a stretch of a band into pixel positions. The state is the view, m_low to m_high, and
// m_wanted, the span from which fit() starts narrowing. Zooming, following and fitting change the
// view through show(), which keeps it inside the band; ticks() and place() only read it. fit()
// tries ever smaller spans and lets place() lay out the labels to judge each one. A band without
// edges keeps the default range of 0 to 1, so the span is not zero when yOf() divides by it.
BandMapScale::BandMapScale(Band band) : m_band(band)
{
    if (const std::optional<BandPlan::Edges> edges = BandPlan::edges(band)) {
        m_bandLow = edges->lowKHz;
        m_bandHigh = edges->highKHz;
    }
    m_low = m_bandLow;
    m_high = m_bandHigh;
    m_wanted = m_bandHigh - m_bandLow;
}

void BandMapScale::show(double span, double centreKHz)
{
    // Capped first, because std::clamp needs its lower bound no higher than its upper. On a band
    // of 14000 to 14350, a span of 100 about 14010 would start at 13960 and is moved up to 14000.
    span = std::min(span, m_bandHigh - m_bandLow);
    const double low = std::clamp(centreKHz - span / 2, m_bandLow, m_bandHigh - span);
    m_low = low;
    m_high = low + span;
}

void BandMapScale::centreOn(double kHz)
{
    show(spanKHz(), kHz);
}

void BandMapScale::zoomIn()
{
    // Halves the span shown, not the one wanted: if fit() has narrowed a wanted 200 to 50, this
    // asks for 25, so the key has a visible effect.
    m_wanted = std::max(MinSpanKHz, spanKHz() / 2);
    show(m_wanted, (m_low + m_high) / 2);
}

void BandMapScale::zoomOut()
{
    m_wanted = std::min(m_bandHigh - m_bandLow, spanKHz() * 2);
    show(m_wanted, (m_low + m_high) / 2);
}

int BandMapScale::labelsFitting(double height, double labelHeight)
{
    if (height <= 0 || labelHeight <= 0)
        return 0;
    // The small addition keeps an exact fit, such as 100 pixels for 5 labels of 20, from being
    // rounded down to 4.
    return int(std::floor(height / labelHeight + 1e-9));
}

int BandMapScale::countIn(const std::vector<BandMapSpot>& spots, double low, double high) const
{
    return int(std::count_if(spots.begin(), spots.end(), [&](const BandMapSpot& s) {
        return s.kHz >= low && s.kHz <= high;
    }));
}

std::optional<double> BandMapScale::densest(const std::vector<BandMapSpot>& spots, double span,
                                            double low, double high)
{
    std::vector<double> kHzs;
    for (const BandMapSpot& s : spots) {
        if (s.kHz >= low && s.kHz <= high)
            kHzs.push_back(s.kHz);
    }
    if (kHzs.empty())
        return std::nullopt;
    std::sort(kHzs.begin(), kHzs.end());
    std::size_t best = 0;
    std::size_t bestEnd = 0; // one past the last in the window
    // A window slides over the sorted frequencies, and its end never moves back. For 14010, 14020,
    // 14021 and 14022 with a span of 5, the best holds the last three and gives 14021. On a tie
    // the lowest window stays.
    for (std::size_t first = 0, end = 0; first < kHzs.size(); ++first) {
        end = std::max(end, first);
        while (end < kHzs.size() && kHzs[end] <= kHzs[first] + span)
            ++end;
        if (end - first > bestEnd - best) {
            best = first;
            bestEnd = end;
        }
    }
    return (kHzs[best] + kHzs[bestEnd - 1]) / 2;
}

bool BandMapScale::labelsNear(const std::vector<BandMapSpot>& spots, double height,
                              double labelHeight, double focusKHz, int room) const
{
    // Must come before the layout: place() drops the labels that do not fit, so the ones left
    // could pass the distance test.
    if (countIn(spots, m_low, m_high) > room)
        return false;
    const double farthest = MaxLabelShift * labelHeight + 1e-9;
    const std::vector<Placed> placed = place(spots, height, labelHeight, focusKHz);
    return std::all_of(placed.begin(), placed.end(),
                       [&](const Placed& p) { return std::abs(p.labelY - p.y) <= farthest; });
}

void BandMapScale::fit(const std::vector<BandMapSpot>& spots, double height, double labelHeight,
                       double focusKHz)
{
    const int room = labelsFitting(height, labelHeight);
    const bool focused = focusKHz >= m_bandLow && focusKHz <= m_bandHigh;
    // Kept aside because each trial overwrites the view, while the later ones must still be judged
    // from where it started.
    const double low = m_low;
    const double high = m_high;
    const double span = high - low;
    // A wanted 350 is tried as 350, 175, 87.5 and so on down to 2.73 and then 2, where the loop
    // ends whether the labels fit or not.
    for (double s = m_wanted;; s = std::max(MinSpanKHz, s / 2)) {
        // An unchanged span keeps its place, so the map does not jump on a refit. The edges are
        // put back because a wider trial may have moved them.
        if (std::abs(s - span) <= 1e-9 * span) {
            m_low = low; // the view as it is
            m_high = high;
        } else if (focused) {
            show(s, focusKHz);
        } else if (s > span) {
            show(s, (low + high) / 2);
        } else {
            show(s, densest(spots, s, low, high).value_or((low + high) / 2));
        }
        if (s <= MinSpanKHz || labelsNear(spots, height, labelHeight, focusKHz, room))
            return;
    }
}

void BandMapScale::open(const std::vector<BandMapSpot>& spots, double height,
                        double labelHeight, double radioKHz)
{
    m_wanted = m_bandHigh - m_bandLow;
    m_low = m_bandLow;
    m_high = m_bandHigh;
    fit(spots, height, labelHeight, radioKHz);
    // The span found becomes the wanted one, so later fits do not widen past the opening view
    // until the operator zooms out.
    m_wanted = spanKHz();
}

void BandMapScale::follow(double kHz)
{
    if (kHz < m_bandLow || kHz > m_bandHigh)
        return;
    // With 14000 to 14100 in view the margin is 10, so 14095 recentres the view to 14045 to 14145,
    // while 14050 leaves it alone.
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
        // At 4 pixels a kHz and a spacing of 30, a step of 5 gives 20 and fails, and the next
        // decade's 10 gives 40 and is taken.
        const auto fits = std::find_if(std::begin(candidates), std::end(candidates),
                                       [&](double s) { return s * perKHz >= minSpacing; });
        if (fits != std::end(candidates)) {
            step = *fits;
            break;
        }
    }
    // Counted in tenths of a kHz, so that the steps add up exactly.
    const qint64 tenths = std::llround(step * 10);
    // The first multiple of the step at or above the low edge: from 14003 with a step of 10 it is
    // 14010. The small subtraction keeps an edge that is itself a multiple.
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
BandMapScale::place(const std::vector<BandMapSpot>& spots, double height, double labelHeight,
                    double focusKHz) const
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
    const int room = labelsFitting(height, labelHeight);
    if (int(placed.size()) > room) {
        // Those nearest the focus, as many as fit, one after another.
        const double focus = focusKHz >= 0 ? focusKHz : (m_low + m_high) / 2;
        const auto nearest = std::min_element(
            placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
                return std::abs(spots[std::size_t(a.spot)].kHz - focus)
                       < std::abs(spots[std::size_t(b.spot)].kHz - focus);
            });
        // Centres the kept run on the nearest spot and slides it in at the ends: with 12 spots,
        // room for 5 and the nearest at index 10, it keeps 7 to 11.
        const int first = std::clamp(int(nearest - placed.begin()) - room / 2, 0,
                                     int(placed.size()) - room);
        // The tail goes first, while the indexes counted from the front still hold.
        placed.erase(placed.begin() + first + room, placed.end());
        placed.erase(placed.begin(), placed.begin() + first);
        if (placed.empty())
            return placed;
    }
    // Down from the top, each label below the one before; then up from the
    // bottom, so that the last ones fit, each above the one after.
    double before = -1e300;
    // Relies on the spots being in frequency order. On a height of 100 with labels of 20, spots at
    // 90 and 95 become 90 and 110 here, and the upward pass brings them to 70 and 90.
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
