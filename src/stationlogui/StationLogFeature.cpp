// SPDX-License-Identifier: GPL-3.0-or-later
#include "StationLogFeature.h"

#include "IniFile.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString logSection = QStringLiteral("Station Log");
const QString fileKey = QStringLiteral("File");

QString grouped(qsizetype n)
{
    // Thousands grouped with commas whatever the desktop's language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qlonglong(n));
}

} // namespace

// Both parts appear when a read failed but older QSOs are kept, or an .adx is damaged partway: the
// error, then the count. An error with no QSOs stands alone, and an empty log without an error
// gives "0 QSOs read".
QString stationLogState(const StationLog& log)
{
    if (log.file().isEmpty())
        return QObject::tr("No station log chosen: no spot is marked as needed.");
    if (!log.isLoaded())
        return QObject::tr("Reading %1...").arg(log.file());
    QStringList parts;
    if (!log.errorString().isEmpty())
        parts << log.errorString();
    if (log.errorString().isEmpty() || log.qsoCount() > 0) {
        QString read = log.qsoCount() == 1
                           ? QObject::tr("1 QSO read")
                           : QObject::tr("%1 QSOs read").arg(grouped(log.qsoCount()));
        if (log.damagedCount() == 1)
            read += QObject::tr("; 1 damaged record skipped");
        else if (log.damagedCount() > 1)
            read += QObject::tr("; %1 damaged records skipped").arg(grouped(log.damagedCount()));
        parts << read;
    }
    return parts.join(QLatin1Char(' '));
}

// Keeps a reference to log, which must outlive the dialog. The edit and both labels have to exist
// before setFile at the end, because showState writes to all of them.
StationLogDialog::StationLogDialog(const StationLog& log, QWidget* parent)
    : QDialog(parent), m_log(log)
{
    setWindowTitle(tr("Station Log"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* fileLabel = new QLabel(tr("ADIF &file:"), this);
    fileEdit = new QLineEdit(this);
    fileEdit->setAccessibleName(tr("Station log file"));
    fileLabel->setBuddy(fileEdit);
    browseButton = new QPushButton(tr("&Browse..."), this);
    browseButton->setAccessibleDescription(
        tr("Choose the log file (.adi or .adx) a logger writes"));
    stateLabel = new QLabel(this);
    stateLabel->setTextFormat(Qt::PlainText); // a file's path or its reader's error
    stateLabel->setWordWrap(true);
    stateLabel->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    countryLabel = new QLabel(this);
    countryLabel->setWordWrap(true);
    grid->addWidget(fileLabel, 0, 0);
    grid->addWidget(fileEdit, 0, 1);
    grid->addWidget(browseButton, 0, 2);
    layout->addLayout(grid);
    layout->addWidget(stateLabel);
    layout->addWidget(countryLabel);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &StationLogDialog::browse);
    connect(fileEdit, &QLineEdit::textChanged, this, &StationLogDialog::showState);
    // A read that ends while the dialog is open shows its result at once.
    connect(&log, &StationLog::changed, this, &StationLogDialog::showState);
    setFile(log.file());
    resize(520, 180);
}

QString StationLogDialog::file() const
{
    return fileEdit->text().trimmed();
}

// showState is called here as well as through textChanged, because setText sends no signal when
// the text stays the same, as with an empty path in a new dialog.
void StationLogDialog::setFile(const QString& path)
{
    fileEdit->setText(path);
    showState();
}

// Compares the typed path with the one the log uses. Equal paths, both empty included, show the
// log's own state; any other text is a choice not yet made, and the label says what OK would do
// with it.
void StationLogDialog::showState()
{
    if (file() == m_log.file())
        stateLabel->setText(stationLogState(m_log));
    else if (file().isEmpty())
        stateLabel->setText(tr("OK: no station log, no spot marked as needed."));
    else
        stateLabel->setText(tr("OK reads this file."));
    countryLabel->setText(
        m_log.hasCountries()
            ? QString()
            : tr("No country file: only calls worked before are marked. New countries, bands "
                 "and modes need the country file (Spots, Radio and Country)."));
    // The text itself is the switch: empty hides the label and keeps it out of the description
    // below.
    countryLabel->setVisible(!countryLabel->text().isEmpty());
    // A screen reader on the file's box hears what was read.
    QStringList description{stateLabel->text()};
    if (!countryLabel->text().isEmpty())
        description << countryLabel->text();
    fileEdit->setAccessibleDescription(description.join(QLatin1Char(' ')));
}

// Puts the chosen path in the edit and no more. textChanged then updates the labels, and the log
// is untouched until the main dialog is accepted.
void StationLogDialog::browse()
{
    QFileDialog dialog(this, tr("Station Log File"), file());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("ADIF logs (*.adi *.adif *.adx *.ADI *.ADX)"), tr("All files (*)")});
    // Marks the current file in the list, so accepting at once gives the same path back.
    if (!file().isEmpty())
        dialog.selectFile(file());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileEdit->setText(dialog.selectedFiles().constFirst());
}

// neededChanged is passed on signal to signal, so users of the feature need not know m_log.
StationLogFeature::StationLogFeature(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    StationLog1 = new QAction(tr("Stat&ion Log..."), this);
    connect(&m_log, &StationLog::neededChanged, this, &StationLogFeature::neededChanged);
}

QList<Feature::Command> StationLogFeature::commands()
{
    return {{StationLog1, [this] { StationLogClick(); }}};
}

// Calls m_log.setFile and not the feature's own setFile, which would mark the stored path as the
// operator's choice. An empty path is passed on too, since the log counts as loaded only after
// that call.
void StationLogFeature::load(const TIniFile& ini)
{
    const QString path = QString::fromLocal8Bit(ini.ReadString(logSection, fileKey, {})).trimmed();
    m_changed = false;
    m_log.setFile(path);
}

// m_changed is not cleared, so each later save writes the path again until the next load. Choosing
// no file writes an empty value, which load reads back as no log.
void StationLogFeature::save(TIniFile& ini) const
{
    if (m_changed)
        ini.WriteString(logSection, fileKey, m_log.file().toLocal8Bit());
}

// Accepting the dialog with the path unchanged ends here: nothing is marked for saving and the
// file is not read again. Going from A to B and back to A leaves m_changed set.
void StationLogFeature::setFile(const QString& path)
{
    if (path == m_log.file())
        return;
    m_changed = true;
    m_log.setFile(path);
}

void StationLogFeature::setCountryLookup(LogIndex::CountryLookup lookup)
{
    m_log.setCountryLookup(std::move(lookup));
}

// The function may be kept by others longer than the feature. The QPointer becomes null when m_log
// is destroyed, and the answer is then Nothing. Call it on the log's thread, since finishRead
// changes the index there without a lock.
StationLogFeature::NeededLookup StationLogFeature::neededLookup()
{
    return [log = QPointer<StationLog>(&m_log)](const QByteArray& call, Band band, Mode mode,
                                                const QString& country) {
        return log ? log->neededFor(call, band, mode, country) : Needed::Nothing;
    };
}

// exec() runs an event loop of its own, so polls and finished reads go on while the dialog is
// open. Cancel drops the typed path; OK passes it on, trimmed, and an empty one turns the log off.
void StationLogFeature::StationLogClick()
{
    StationLogDialog dialog(m_log, m_window);
    if (dialog.exec() == QDialog::Accepted)
        setFile(dialog.file());
}
