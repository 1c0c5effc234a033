// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTableWindow.h"

#include "PlainToolTips.h"

#include "SpotRowRoles.h"
#include "SpotTableFilter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Rows the filter holds back, listed with "Show hidden": in italics, in the
// colour of disabled text.
class HiddenRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(SpotRowRoles::Hidden).toBool()) {
            option->font.setItalic(true);
            option->palette.setColor(QPalette::Text,
                                     option->palette.color(QPalette::Disabled, QPalette::Text));
        }
    }
};

QString number(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

SpotTableWindow::SpotTableWindow(SpotTableModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model)
{
    // The program ends with its main window, whether this one is open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Spot Table - Tarvik 16"));
    setObjectName(QStringLiteral("SpotTableWindow"));

    // The filter takes the rows while the window is shown (showEvent).
    m_filter = new SpotTableFilter(this);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("SpotTable"));
    m_table->setAccessibleName(QStringLiteral("Spot table"));
    m_table->setModel(m_filter);
    PlainToolTips::install(m_table); // reasons name spotters as nodes wrote them
    m_table->setItemDelegate(new HiddenRowDelegate(m_table));
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(SpotTableModel::Frequency, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_table->font()).height() + 6);
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this, &SpotTableWindow::tuneAt);

    m_showHidden = new QCheckBox(QStringLiteral("Show &hidden"), this);
    connect(m_showHidden, &QCheckBox::toggled, this, [this](bool on) {
        m_filter->setShowHidden(on);
        updateStatus();
        emit showHiddenChanged(on);
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("SpotTableStatus"));
    m_status->setAccessibleName(QStringLiteral("Spot table status"));
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto* foot = new QHBoxLayout;
    foot->addWidget(m_showHidden);
    foot->addWidget(m_status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(foot);

    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // The status line is worked out once for all the signals of a batch,
    // and only while the window is shown.
    m_statusSoon.setSingleShot(true);
    m_statusSoon.setInterval(0);
    connect(&m_statusSoon, &QTimer::timeout, this, &SpotTableWindow::updateStatus);
    auto statusSoon = [this] {
        if (isVisible())
            m_statusSoon.start();
    };
    connect(&m_model, &SpotTableModel::backlogChanged, this,
            [this, statusSoon](const SpotTableModel::Backlog& b) {
                m_backlog = b;
                statusSoon();
            });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_filter, signal, this, statusSoon);
    // The keyboard starts on the first row once there is one (while the
    // window is shown: a hidden table telling assistive tools of its rows
    // would be heard where the operator cannot go).
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, [this] {
        if (isVisible() && !m_table->currentIndex().isValid())
            m_table->selectionModel()->setCurrentIndex(m_filter->index(0, 0), QItemSelectionModel::NoUpdate);
    });
    connect(m_filter, &QAbstractItemModel::modelReset, this, statusSoon);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, statusSoon);

    resize(940, 460);
    updateStatus();
}

void SpotTableWindow::sizeColumns()
{
    // Columns as wide as what they usually hold, rows a line high: the
    // comment gets what is left.
    const QFontMetrics metrics(m_table->font());
    const struct
    {
        int column;
        const char* sample;
    } widths[] = {
        {SpotTableModel::Frequency, "Frequency_"}, {SpotTableModel::Call, "Q9/Q1ABC/P"},
        {SpotTableModel::Country, "Kingdom of Q9 and"}, {SpotTableModel::Grade, "Grade_"},
        {SpotTableModel::Spotters, "Spotters_"},  {SpotTableModel::Sources, "Sources_"},
        {SpotTableModel::Age, "Age__"},           {SpotTableModel::ModeColumn, "Mode__"},
        {SpotTableModel::Comment, "CW 12 dB 25 WPM CQ___"},
        {SpotTableModel::NeededColumn, "worked, confirmed"},
    };
    for (const auto& w : widths)
        m_table->setColumnWidth(w.column,
                                metrics.horizontalAdvance(QLatin1String(w.sample)) + 16);
}

void SpotTableWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_statusSoon.stop();
    if (!isVisible())
        m_filter->setSourceModel(nullptr);
}

void SpotTableWindow::setShowHidden(bool show)
{
    m_showHidden->setChecked(show);
}

bool SpotTableWindow::showsHidden() const
{
    return m_showHidden->isChecked();
}

void SpotTableWindow::setNeededShown(bool shown)
{
    m_filter->setNeededShown(shown);
}

QString SpotTableWindow::backlogText(const SpotTableModel::Backlog& b)
{
    QString text;
    if (b.waiting > 0)
        text = QStringLiteral("Behind by %1 %2 (%3 s)")
                   .arg(number(static_cast<qint64>(b.waiting)),
                        QLatin1String(b.waiting == 1 ? "report" : "reports"),
                        number(b.oldestMsecs / 1000));
    if (b.dropped > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QStringLiteral("%1 %2 dropped, the table being too far behind")
                    .arg(number(static_cast<qint64>(b.dropped)),
                         QLatin1String(b.dropped == 1 ? "report" : "reports"));
    }
    return text;
}

void SpotTableWindow::updateStatus()
{
    const int all = m_model.rowCount();
    const int hidden = m_filter->hiddenCount();
    QString text = QStringLiteral("%1 %2 shown, %3 hidden")
                       .arg(number(m_filter->rowCount()),
                            QLatin1String(m_filter->rowCount() == 1 ? "row" : "rows"), number(hidden));
    if (m_filter->showsHidden() && hidden > 0)
        text = QStringLiteral("%1 %2, %3 of them hidden by the filter")
                   .arg(number(all), QLatin1String(all == 1 ? "row" : "rows"), number(hidden));
    const QString behind = backlogText(m_backlog);
    if (!behind.isEmpty())
        text += QStringLiteral(". ") + behind;
    m_status->setText(text);
}

void SpotTableWindow::tuneAt(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QModelIndex source = m_filter->mapToSource(index);
    emit tuneRequested(m_model.spotAt(source.row()));
}

bool SpotTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            tuneAt(m_table->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpotTableWindow::showEvent(QShowEvent* event)
{
    // While the window is closed its filter and sorting follow nothing (a
    // busy feed would keep them sorting a table nobody sees).
    if (m_filter->sourceModel() != &m_model) {
        m_filter->setSourceModel(&m_model);
        sizeColumns();
    }
    updateStatus();
    QWidget::showEvent(event);
    m_table->setFocus(Qt::ActiveWindowFocusReason);
    if (!m_table->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_table->setCurrentIndex(m_filter->index(0, 0));
}
