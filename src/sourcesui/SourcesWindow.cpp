// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourcesWindow.h"

#include "PlainToolTips.h"

#include <QTimer>

#include "BackgroundSource.h"
#include "SourceSet.h"
#include "SourceTableModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Shows the source set's table model and, below it, the text of one followed source. Show Lines,
// Enter and a double click all end in showLines, which hands the current row's source to follow;
// moving to another row alone leaves the lines as they are. follow drops the old connection, fills
// the view with the kept lines and then listens for new ones, which gather in m_pendingLines until
// a timer flushes them. The feature class makes the window on first use and brings the same one
// back later.
SourcesWindow::SourcesWindow(SourceSet& sources, QWidget* parent)
    : QWidget(parent, Qt::Window), m_sources(sources)
{
    // The program ends with its main window, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Sources - Tarvik 16"));
    auto* layout = new QVBoxLayout(this);
    auto* tableLabel = new QLabel(QStringLiteral("&Sources:"), this);
    Table = new QTableView(this);
    Table->setModel(sources.model());
    PlainToolTips::install(Table); // a source's last line is any text
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through its cells.
    Table->setTabKeyNavigation(false);
    Table->setWordWrap(false);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (const int column : {SourceTableModel::SourceColumn, SourceTableModel::KindColumn,
                             SourceTableModel::RateColumn})
        Table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    Table->setColumnWidth(SourceTableModel::AddressColumn, 200);
    Table->setColumnWidth(SourceTableModel::StateColumn, 220);
    Table->verticalHeader()->hide();
    Table->setAccessibleName(QStringLiteral("Sources"));
    Table->installEventFilter(this);
    tableLabel->setBuddy(Table);
    layout->addWidget(tableLabel);
    layout->addWidget(Table, 1);

    auto* row = new QHBoxLayout;
    ShowLinesButton = new QPushButton(QStringLiteral("Show &Lines"), this);
    LinesLabel = new QLabel(QStringLiteral("Choose a source and Show Lines."), this);
    row->addWidget(ShowLinesButton);
    row->addWidget(LinesLabel, 1);
    layout->addLayout(row);

    Lines = new QPlainTextEdit(this);
    Lines->setReadOnly(true);
    Lines->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // The view drops its oldest lines beyond this count, so a source followed for hours does not
    // make the document grow.
    Lines->setMaximumBlockCount(BackgroundSource::KeptLines);
    Lines->setLineWrapMode(QPlainTextEdit::NoWrap);
    Lines->setAccessibleName(QStringLiteral("Lines of the source"));
    layout->addWidget(Lines, 2);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(200);
    connect(&m_flushTimer, &QTimer::timeout, this, &SourcesWindow::flushLines);
    connect(ShowLinesButton, &QPushButton::clicked, this, &SourcesWindow::showLines);
    connect(Table, &QTableView::doubleClicked, this, [this] { showLines(); });
    // A reset leaves the table without a current row, and showLines would then have no source to
    // show, so the first row is chosen again.
    connect(sources.model(), &QAbstractItemModel::modelReset, this, [this] {
        if (Table->model()->rowCount() > 0 && !Table->currentIndex().isValid())
            Table->setCurrentIndex(Table->model()->index(0, 0));
        // m_shown turns null by itself when its source is destroyed; the lines left behind are
        // cleared then. A source that outlived the reset stays followed.
        if (!m_shown)
            follow(nullptr);
    });
    // The model may hold rows already, and no reset would come to choose one.
    if (Table->model()->rowCount() > 0)
        Table->setCurrentIndex(Table->model()->index(0, 0));
    resize(900, 480);
}

bool SourcesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showLines();
            // The key ends here, so the table does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

BackgroundSource* SourcesWindow::shownSource() const
{
    return m_shown;
}

void SourcesWindow::showLines()
{
    const QModelIndex current = Table->currentIndex();
    follow(current.isValid() ? m_sources.model()->sourceAt(current.row()) : nullptr);
}

void SourcesWindow::follow(BackgroundSource* source)
{
    // The old source is cut off before anything is cleared, otherwise its lines would mix with
    // those of the new one. On the first call there is no connection yet and this does nothing.
    disconnect(m_following);
    m_flushTimer.stop();
    m_pendingLines.clear();
    m_shown = source;
    Lines->clear();
    if (!source) {
        LinesLabel->setText(QStringLiteral("Choose a source and Show Lines."));
        return;
    }
    LinesLabel->setText(QStringLiteral("Last lines of COM%1:").arg(source->config().comNumber));
    Lines->setAccessibleName(LinesLabel->text());
    m_pendingLines = source->lines();
    flushLines();
    m_following = connect(source, &BackgroundSource::lineAdded, this, [this](const QString& line) {
        m_pendingLines << line;
        // More lines than the view keeps would be dropped by it anyway, so the oldest one goes
        // before the flush.
        if (m_pendingLines.size() > BackgroundSource::KeptLines)
            m_pendingLines.removeFirst();
        // A running timer is not restarted: lines less than 200 ms apart would put the flush off
        // again and again. Lines at 0, 50 and 150 ms join the view together at about 200 ms.
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    });
}

void SourcesWindow::flushLines()
{
    // Appending an empty text could add a blank line to the view.
    if (m_pendingLines.isEmpty())
        return;
    Lines->appendPlainText(m_pendingLines.join(QLatin1Char('\n')));
    m_pendingLines.clear();
}

SourcesWindowFeature::SourcesWindowFeature(SourceSet& sources, QWidget* window)
    : QObject(window), SourcesItem(new QAction(QStringLiteral("S&ources"), this)),
      m_sources(sources), m_window(window)
{
}

QList<Feature::Command> SourcesWindowFeature::commands()
{
    return {{SourcesItem, [this] { open(); }}};
}

void SourcesWindowFeature::open()
{
    // Closing the window only hides it, so opening it again finds the same table and followed
    // source.
    if (!m_sourcesWindow)
        m_sourcesWindow = new SourcesWindow(m_sources, m_window);
    m_sourcesWindow->show();
    m_sourcesWindow->raise();
    m_sourcesWindow->activateWindow();
    m_sourcesWindow->Table->setFocus();
    // A window shown for the first time may be made active only once it is
    // on the screen: asked again then.
    QTimer::singleShot(0, m_sourcesWindow, [window = m_sourcesWindow] {
        if (window && window->isVisible() && !window->isActiveWindow())
            window->activateWindow();
    });
}
