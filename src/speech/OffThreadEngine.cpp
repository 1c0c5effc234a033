// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffThreadEngine.h"

#include <QDeadlineTimer>
#include <QThread>

#include <vector>

namespace {

// How long the window waits for the voice's thread to end when the engine
// goes (the voice closing its connection to the service).
constexpr std::chrono::milliseconds CloseLimit{1000};

class VoiceThread : public QThread
{
    Q_OBJECT
public:
    explicit VoiceThread(OffThreadEngine::Opener opener) : m_opener(std::move(opener)) {}

signals:
    void opened(SpeechEngine* voice, const QString& error);

protected:
    void run() override
    {
        QString error;
        std::unique_ptr<SpeechEngine> voice = m_opener(error);
        emit opened(voice.get(), error);
        // An engine gone meanwhile has asked this thread to quit already,
        // and exec() returns at once.
        if (voice)
            exec();
        voice.reset();
    }

private:
    OffThreadEngine::Opener m_opener;
};

// Threads let go while the speech service held them. They are never
// destroyed while they run; those that have ended go when another comes.
void letGo(QThread* thread)
{
    static auto* held = new std::vector<QThread*>; // kept to the end on purpose
    std::erase_if(*held, [](QThread* t) {
        if (!t->isFinished())
            return false;
        t->wait();
        delete t;
        return true;
    });
    held->push_back(thread);
}

} // namespace

OffThreadEngine::OffThreadEngine(Opener opener, std::chrono::milliseconds openLimit,
                                 QObject* parent)
    : SpeechEngine(parent), m_openLimit(openLimit)
{
    auto* thread = new VoiceThread(std::move(opener));
    m_thread = thread;
    connect(thread, &VoiceThread::opened, this, &OffThreadEngine::opened, Qt::QueuedConnection);
    m_openTimer.setSingleShot(true);
    connect(&m_openTimer, &QTimer::timeout, this, &OffThreadEngine::openTimedOut);
    m_openTimer.start(m_openLimit);
    thread->start();
}

OffThreadEngine::~OffThreadEngine()
{
    m_thread->disconnect(this);
    if (m_voice)
        m_voice->disconnect(this);
    m_thread->quit();
    // A thread still in the opener is held by the speech service: waiting
    // for it would hold the window too.
    if (m_openReturned && m_thread->wait(QDeadlineTimer(CloseLimit)))
        delete m_thread;
    else
        letGo(m_thread);
}

void OffThreadEngine::say(const QString& text)
{
    switch (m_state) {
    case State::Opening:
        m_waiting = text;
        m_hasWaiting = true;
        return;
    case State::Open:
        sayOnVoice(text);
        return;
    case State::Failed:
        QMetaObject::invokeMethod(this, &SpeechEngine::done, Qt::QueuedConnection);
        return;
    }
}

void OffThreadEngine::sayOnVoice(const QString& text)
{
    SpeechEngine* voice = m_voice;
    QMetaObject::invokeMethod(
        voice, [voice, text] { voice->say(text); }, Qt::QueuedConnection);
}

void OffThreadEngine::opened(SpeechEngine* voice, const QString& error)
{
    m_openReturned = true;
    if (m_state != State::Opening) {
        m_thread->quit(); // too late: the voice goes with its thread
        return;
    }
    m_openTimer.stop();
    if (!voice) {
        failOpen(tr("The speech service cannot be used: %1.")
                     .arg(error.isEmpty() ? tr("it did not open") : error));
        return;
    }
    m_voice = voice;
    connect(voice, &SpeechEngine::done, this, &SpeechEngine::done, Qt::QueuedConnection);
    connect(voice, &SpeechEngine::problem, this, &SpeechEngine::problem, Qt::QueuedConnection);
    m_state = State::Open;
    if (m_hasWaiting) {
        m_hasWaiting = false;
        sayOnVoice(std::exchange(m_waiting, QString()));
    }
}

void OffThreadEngine::openTimedOut()
{
    if (m_state == State::Opening)
        failOpen(tr("The speech service did not answer within %1 s.")
                     .arg(double(m_openLimit.count()) / 1000.0));
}

void OffThreadEngine::failOpen(const QString& message)
{
    m_state = State::Failed;
    emit problem(message);
    if (m_hasWaiting) {
        m_hasWaiting = false;
        m_waiting.clear();
        QMetaObject::invokeMethod(this, &SpeechEngine::done, Qt::QueuedConnection);
    }
}

#include "OffThreadEngine.moc"
