// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of a band the band map shows and where things go on it, in
// pixels of a height the window gives (the lowest frequency at the top).
//  - The view starts as the whole band; zoomIn() halves the span shown,
//    zoomOut() doubles it, from MinSpanKHz up to the whole band, always
//    within the band's edges.
//  - follow(kHz) keeps a frequency in view: one outside the middle of the
//    view (a tenth of the span from either end) puts it in the middle.
//  - ticks() are at a round step (1, 2 or 5 times a power of ten kHz) no
//    closer together than the pixels asked for.
//  - place() puts each spot's label as near its frequency as it can, in
//    frequency order and never overlapping: labels of spots that crowd at
//    one place are spread apart, each tied to its frequency by a leader
//    line. When more labels come than the height holds, they share it
//    evenly.

#include "BandMapSpot.h"
#include "BandPlan.h"

#include <QString>
#include <vector>

class BandMapScale
{
public:
    static constexpr double MinSpanKHz = 2.0;
    static constexpr double FollowMargin = 0.1; // of the span, at each end

    explicit BandMapScale(Band band);

    Band band() const { return m_band; }
    double bandLowKHz() const { return m_bandLow; }
    double bandHighKHz() const { return m_bandHigh; }
    double lowKHz() const { return m_low; }
    double highKHz() const { return m_high; }
    double spanKHz() const { return m_high - m_low; }
    bool inView(double kHz) const { return kHz >= m_low && kHz <= m_high; }

    void zoomIn();
    void zoomOut();
    // A frequency outside the band is passed over.
    void follow(double kHz);

    // Pixels from the top of a height, of a frequency (may lie outside it).
    double yOf(double kHz, double height) const;

    struct Tick
    {
        double kHz;
        double y;
        QString label; // kHz: "14025", or "14025.5" below 1 kHz a step
    };
    std::vector<Tick> ticks(double height, double minSpacing) const;

    struct Placed
    {
        int spot;      // index into the spots given
        double y;      // where its frequency is
        double labelY; // the middle of its label
    };
    // The spots within the view, labels labelHeight high, on a height.
    std::vector<Placed> place(const std::vector<BandMapSpot>& spots, double height,
                              double labelHeight) const;

private:
    void centreOn(double kHz);

    Band m_band;
    double m_bandLow = 0;
    double m_bandHigh = 1;
    double m_low = 0;
    double m_high = 1;
};
