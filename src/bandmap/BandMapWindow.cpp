// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

BandMapWindow::BandMapWindow(Band band, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(new BandMapView(band, this))
{
    // The program ends with its main window, whatever maps are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(titleFor(band));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_view, &BandMapView::tuneRequested, this, &BandMapWindow::tuneRequested);
    connect(m_view, &BandMapView::sendSpotRequested, this, &BandMapWindow::sendSpotRequested);
}

QString BandMapWindow::titleFor(Band band)
{
    return QStringLiteral("Band Map %1 - Tarvik 16").arg(BandPlan::name(band));
}

void BandMapWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed(band());
}
