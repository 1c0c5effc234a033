// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of a band the band map shows and where things go on it, in
// pixels of a height the window gives (the lowest frequency at the top).
//  - The view starts as the whole band; zoomIn() halves the span shown,
//    zoomOut() doubles it, from MinSpanKHz up to the whole band, always
//    within the band's edges. That is the span the operator wants.
//  - fit() narrows the view (halving, down to MinSpanKHz) until the labels
//    of the spots in it fit one under another on the height, none further
//    than MaxLabelShift labels from its frequency, and widens it
//    again towards the wanted span as the spots thin out. It narrows about
//    the frequency in focus (the keyboard's spot, else the radio), else
//    where the spots of the view are densest.
//  - open() is the view a map opens at: the widest where the labels fit,
//    about the radio when it is on the band, else where the spots are
//    densest; the whole band when they all fit.
//  - follow(kHz) keeps a frequency in view: one outside the middle of the
//    view (a tenth of the span from either end) puts it in the middle.
//  - ticks() are at a round step (1, 2 or 5 times a power of ten kHz) no
//    closer together than the pixels asked for.
//  - place() puts each spot's label as near its frequency as it can, in
//    frequency order and never overlapping: labels of spots that crowd at
//    one place are spread apart, each tied to its frequency by a leader
//    line. When more labels come than the height holds (only at the
//    narrowest span), those nearest the focus are placed and the rest are
//    left out, never overlapping.

#include "BandMapSpot.h"
#include "BandPlan.h"

#include <QString>
#include <optional>
#include <vector>

class BandMapScale
{
public:
    static constexpr double MinSpanKHz = 2.0;
    static constexpr double FollowMargin = 0.1; // of the span, at each end
    // How far fit() lets a label stand from its frequency, in label heights.
    static constexpr double MaxLabelShift = 4;

    explicit BandMapScale(Band band);

    Band band() const { return m_band; }
    double bandLowKHz() const { return m_bandLow; }
    double bandHighKHz() const { return m_bandHigh; }
    double lowKHz() const { return m_low; }
    double highKHz() const { return m_high; }
    double spanKHz() const { return m_high - m_low; }
    double wantedSpanKHz() const { return m_wanted; }
    bool inView(double kHz) const { return kHz >= m_low && kHz <= m_high; }

    void zoomIn();
    void zoomOut();
    // A frequency outside the band is passed over.
    void follow(double kHz);

    // focusKHz < 0 for none. Spots in frequency order.
    void fit(const std::vector<BandMapSpot>& spots, double height, double labelHeight,
             double focusKHz);
    void open(const std::vector<BandMapSpot>& spots, double height, double labelHeight,
              double radioKHz);
    // How many labels of labelHeight a height holds.
    static int labelsFitting(double height, double labelHeight);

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
    // Where some must be left out, those nearest focusKHz (the middle of
    // the view when < 0) are placed.
    std::vector<Placed> place(const std::vector<BandMapSpot>& spots, double height,
                              double labelHeight, double focusKHz = -1) const;

private:
    void centreOn(double kHz);
    void show(double span, double centreKHz);
    int countIn(const std::vector<BandMapSpot>& spots, double low, double high) const;
    // The view holds the spots' labels, each near its frequency.
    bool labelsNear(const std::vector<BandMapSpot>& spots, double height, double labelHeight,
                    double focusKHz, int room) const;
    // The middle of the window `span` wide holding the most spots of those
    // between low and high; nothing when there are none.
    static std::optional<double> densest(const std::vector<BandMapSpot>& spots, double span,
                                         double low, double high);

    Band m_band;
    double m_bandLow = 0;
    double m_bandHigh = 1;
    double m_low = 0;
    double m_high = 1;
    double m_wanted = 1;
};
