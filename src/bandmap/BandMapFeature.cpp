// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapFeature.h"

#include "BandChoiceDialog.h"
#include "BandMapWindow.h"
#include "IniFile.h"
#include "RigFrequencyPoller.h"

#include <QAction>
#include <QEvent>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <utility>

namespace {

// Keeps one window per band in m_open and gives each the same two inputs, the spot model and the
// radio's last known frequency. A click or a saved list leads to open(), which reuses the band's
// window or has create() build, place and connect one and start the poller. A closing window comes
// back through closed(), which forgets it and stops the poller after the last one. The windows
// delete themselves, so m_open holds guarded pointers that are tested before use. load() sets the
// rig's address before it opens maps, because opening one starts the polling.
const QString mapSection = QStringLiteral("Band Map");
const QString openKey = QStringLiteral("Open");
const QString radioSection = QStringLiteral("Rig Control");
constexpr quint16 rigctldPort = 4532;

} // namespace

BandMapFeature::BandMapFeature(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window), m_poller(new RigFrequencyPoller(this))
{
    BandMap1 = new QAction(tr("&Band Map..."), this);
    if (window)
        window->installEventFilter(this);
    // The value is kept as well as passed on, so that a map created between two readings starts
    // with it.
    connect(m_poller, &RigFrequencyPoller::frequency, this, [this](qint64 hz) {
        m_radioHz = hz;
        for (const QPointer<BandMapWindow>& w : std::as_const(m_open)) {
            if (w)
                w->view()->setRadioFrequency(hz);
        }
    });
    connect(m_poller, &RigFrequencyPoller::unavailable, this, [this] {
        // With the value cleared, radioBand() gives nothing and new maps start without a radio
        // mark.
        m_radioHz.reset();
        for (const QPointer<BandMapWindow>& w : std::as_const(m_open)) {
            if (w)
                w->view()->setRadioFrequency(std::nullopt);
        }
    });
}

BandMapFeature::~BandMapFeature()
{
    // The maps go with the main window; one that outlives the feature says
    // nothing to it any more.
    for (const QPointer<BandMapWindow>& w : std::as_const(m_open)) {
        if (w)
            w->disconnect(this);
    }
}

bool BandMapFeature::eventFilter(QObject* watched, QEvent* event)
{
    // The main window closed: the maps go out of sight with it, still open
    // (the ones to open again at the next start).
    if (watched == m_window && event->type() == QEvent::Close) {
        // The filter sees the close before the window has handled it, so whether it was accepted
        // is known only once control is back in the event loop.
        QTimer::singleShot(0, this, [this] {
            if (m_window && m_window->isVisible())
                return; // the close was refused
            // Hiding, unlike closing, does not set off WA_DeleteOnClose, so the maps stay in
            // m_open for save() to list.
            for (QWidget* w : windows())
                w->hide();
        });
    }
    if (watched == m_window && event->type() == QEvent::Show && !m_unplaced.isEmpty()) {
        QTimer::singleShot(0, this, [this] {
            // The list is emptied before the loop, so a second Show finds nothing to place and a
            // map the operator has since moved stays put.
            for (const QPointer<BandMapWindow>& w : std::exchange(m_unplaced, {})) {
                if (w)
                    place(w);
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

QList<Feature::Command> BandMapFeature::commands()
{
    return {{BandMap1, [this] { BandMapClick(); }}};
}

void BandMapFeature::load(const TIniFile& ini)
{
    QString host = QString::fromLatin1(
        ini.ReadString(radioSection, QStringLiteral("Host"), QByteArrayLiteral("127.0.0.1")))
                       .trimmed();
    if (host.isEmpty())
        host = QStringLiteral("127.0.0.1");
    const std::int32_t port = ini.ReadInteger(radioSection, QStringLiteral("Port"), rigctldPort);
    // A port out of range gives the default: 70000 cast straight to quint16 would wrap round to
    // 4464.
    setRigEndpoint(host, (port >= 1 && port <= 65535) ? quint16(port) : rigctldPort);

    const QByteArray bands = ini.ReadString(mapSection, openKey, QByteArray());
    for (const QByteArray& name : bands.split(',')) {
        const std::optional<Band> band = BandPlan::bandNamed(QString::fromLatin1(name));
        if (band && *band != Band::Other)
            open(*band);
    }
    m_changed = false; // as the file has it
}

void BandMapFeature::save(TIniFile& ini) const
{
    // Without a change by the operator the key stays as the file has it, including names that
    // load() did not recognise.
    if (!m_changed)
        return;
    QStringList bands;
    for (auto it = m_open.begin(); it != m_open.end(); ++it) {
        if (it.value())
            bands << BandPlan::name(Band(it.key()));
    }
    ini.WriteString(mapSection, openKey, bands.join(QLatin1Char(',')).toLatin1());
}

void BandMapFeature::setModel(QAbstractItemModel* model)
{
    m_model = model;
    for (const QPointer<BandMapWindow>& w : std::as_const(m_open)) {
        if (w)
            w->view()->setModel(model);
    }
}

void BandMapFeature::setRigEndpoint(const QString& host, quint16 port)
{
    m_poller->setEndpoint(host, port);
}

std::optional<Band> BandMapFeature::radioBand() const
{
    // The poller gives Hz and the band plan takes kHz: 14025100 becomes 14025.1. A frequency on no
    // listed band counts as unknown.
    if (!m_radioHz)
        return std::nullopt;
    const Band band = BandPlan::bandOf(double(*m_radioHz) / 1000.0);
    return band == Band::Other ? std::nullopt : std::optional<Band>(band);
}

std::optional<Band> BandMapFeature::chooseWithDialog()
{
    // The radio's band may come to be known while the dialog is open.
    const bool polling = m_poller->isRunning();
    // exec() runs its own event loop, so readings reach the dialog while it waits.
    m_poller->start();
    BandChoiceDialog dialog(radioBand(), m_window);
    const QMetaObject::Connection heard =
        connect(m_poller, &RigFrequencyPoller::frequency, &dialog,
                [&dialog](qint64 hz) { dialog.setRadioBand(BandPlan::bandOf(double(hz) / 1000.0)); });
    const int result = dialog.exec();
    disconnect(heard);
    // Polling begun just for the dialog ends with it, unless a map was opened meanwhile. If a band
    // was chosen, create() starts it again.
    if (!polling && windows().isEmpty())
        m_poller->stop();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.band();
}

void BandMapFeature::BandMapClick()
{
    const std::optional<Band> band = m_chooser ? m_chooser(radioBand()) : chooseWithDialog();
    if (!band)
        return;
    // Asked before open(), after which the window would exist in either case. Bringing an open map
    // to the front is no change to save.
    if (!windowOf(*band))
        m_changed = true;
    open(*band);
}

BandMapWindow* BandMapFeature::windowOf(Band band) const
{
    // Null both for a band without an entry and for a window already deleted; value() adds no
    // entry.
    return m_open.value(int(band)).data();
}

BandMapWindow* BandMapFeature::open(Band band)
{
    BandMapWindow* w = windowOf(band);
    if (!w)
        w = create(band);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

BandMapWindow* BandMapFeature::create(Band band)
{
    auto* w = new BandMapWindow(band, m_window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    place(w);
    // Opened at start, before the main window is shown: placed beside it again once it is.
    if (!m_window || !m_window->isVisible())
        m_unplaced << w;
    w->view()->setModel(m_model);
    w->view()->setRadioFrequency(m_radioHz);
    connect(w, &BandMapWindow::tuneRequested, this, &BandMapFeature::tuneRequested);
    connect(w, &BandMapWindow::sendSpotRequested, this, &BandMapFeature::sendSpotRequested);
    connect(w, &BandMapWindow::closed, this, &BandMapFeature::closed);
    // Replaces an entry left null by a deleted window, so a band has one entry at most.
    m_open.insert(int(band), w);
    m_poller->start();
    return w;
}

void BandMapFeature::place(BandMapWindow* w)
{
    // Wholly on the screen, beside the main window where there is room.
    const QScreen* screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect mainFrame;
        // Until a window manager has framed a window, a title bar's worth.
        const int line = w->fontMetrics().height();
        // With a line of 16 pixels this allows 4 at the left, right and bottom and 32 at the top.
        QMargins frame(line / 4, 2 * line, line / 4, line / 4);
        if (m_window && m_window->isVisible()) {
            mainFrame = m_window->frameGeometry();
            const QRect inner = m_window->geometry();
            // Equal rectangles mean that no frame is known yet, so the guess stands. Otherwise the
            // main window's own borders are used: a frame starting at 100 around contents starting
            // at 108 gives 8 at the left.
            if (mainFrame != inner)
                frame = QMargins(inner.left() - mainFrame.left(), inner.top() - mainFrame.top(),
                                 mainFrame.right() - inner.right(),
                                 mainFrame.bottom() - inner.bottom());
        }
        w->setGeometry(BandMapWindow::placement(screen->availableGeometry(), mainFrame, frame,
                                                w->sizeHint().width()));
    }
}

void BandMapFeature::closed(Band band)
{
    // Removed first, since the closing window may still exist and windows() would count it,
    // leaving the poller running.
    m_open.remove(int(band));
    m_changed = true;
    if (windows().isEmpty())
        m_poller->stop();
}

QList<QWidget*> BandMapFeature::windows() const
{
    QList<QWidget*> list;
    for (const QPointer<BandMapWindow>& w : m_open) {
        if (w)
            list << w.data();
    }
    return list;
}
