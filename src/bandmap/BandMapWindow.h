// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BandMapWindow: the window of one band's map ("Band Map 20m - Tarvik 16"),
// a window of its own over the main window, holding the map itself
// (BandMapView) and passing on what the operator asks of it. It says when
// the operator closes it (closed()); going away with the main window is no
// closing.

#include "BandMapView.h"

#include <QWidget>

class BandMapWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BandMapWindow(Band band, QWidget* parent = nullptr);

    static QString titleFor(Band band);

    Band band() const { return m_view->band(); }
    BandMapView* view() const { return m_view; }

signals:
    void tuneRequested(const Spot& spot);
    void sendSpotRequested(double kHz, const QString& call);
    void closed(Band band);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    BandMapView* m_view;
};
