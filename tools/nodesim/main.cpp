// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim: a stand-in cluster node on a pseudo-terminal, for trying the
// program without a TNC.
//
//   nodesim [--session FILE] [--baud N | --fast] [--loop] [--echo-log FILE]
//           [--hangup-at-end]
//   nodesim --listen PORT [--plain-tcp] [--call CALL] [--no-login]
//           [--drop-after N] [--session FILE] [--baud N | --fast] [--loop]
//           [--echo-log FILE]
//   nodesim --skimmer [--rate N] [--seed S] [--listen PORT ...] [--echo-log FILE]
//
// It opens a pseudo-terminal pair and prints the path of its slave side as the
// first line on stdout; map a port to it in the "Ports" section of the
// settings file (COM1=/dev/pts/7) and start monitoring. On the master side it
// plays the session file (by default sample-session.txt next to the program)
// at N baud, N/10 bytes a second (9600 when not given), or as fast as the
// reader takes it (--fast, pauses skipped), once or over and over (--loop). It
// echoes typed characters like a node (printable ones, a carriage return as
// CR LF), obeys the pause (19) and resume (17) bytes, and logs every byte the
// program sends in escaped form to stderr, or to the file of --echo-log.
// --hangup-at-end closes the pseudo-terminal once the session is over: the
// far end going away. Otherwise it runs until interrupted.
//
// Like a node, it answers the commands a new user tries (sh/dx, sh/ann,
// sh/wwv, help, bye) from what it has sent, and with --loop every pass after
// the first brings fresh spots (new calls and frequencies).
//
// With --listen it is a node on the network instead (TcpNode.h): it listens
// on 127.0.0.1 at PORT (0: a port the system chooses) and prints
// "127.0.0.1:PORT" as the first line on stdout; connect the program to
// telnet://127.0.0.1:PORT. It asks for a call (only CALL is let in when
// given; --no-login skips the question), speaks telnet unless --plain-tcp,
// and with --drop-after N closes the connection after every N lines.
//
// With --skimmer it is a skimmer feed instead of a node playing a session
// (SkimmerFeed.h): forever, N spots a second (5 when not given, at most
// 5000), from a set of skimmers ("DX de Q2SKM-#: ...  CW 12 dB 25 WPM CQ
// 1234Z") hearing stations on the CW, RTTY and FT8 parts of the HF bands,
// each station reported by several skimmers within seconds and again every
// few minutes, 1 spot in 100 with a busted call, now and then a station
// that has moved a few kHz. The same seed S (1 when not given) gives the
// same spots. On the pseudo-terminal or with --listen alike (the log-in,
// --call, --no-login, --plain-tcp and --drop-after as above); --session,
// --baud, --fast, --loop and --hangup-at-end do not apply. It echoes what is
// typed, answers the common commands and obeys the pause and resume bytes as
// the node does.
//
// The session file format is described in NodeSession.h: one item a line,
// '#' comments, "@pause MS", and sent lines written with escapes such as
// \r, \n and \xHH.

#include "NodeSession.h"
#include "Pty.h"
#include "SkimmerFeed.h"
#include "TcpNode.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

QString defaultSession()
{
    const QString beside = QCoreApplication::applicationDirPath() + "/sample-session.txt";
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(T16_NODESIM_SAMPLE_SESSION);
}

// Bytes sent that the user of the slave side has not read yet. A closing
// master discards them, so a hang-up waits for them.
int unreadBySlave(int slave)
{
    int count = 0;
    if (::ioctl(slave, FIONREAD, &count) != 0)
        return 0;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("nodesim");

    QCommandLineParser parser;
    parser.setApplicationDescription("A stand-in DX cluster node on a pseudo-terminal.");
    parser.addHelpOption();
    const QCommandLineOption sessionOption("session", "Session file to play.", "FILE");
    const QCommandLineOption baudOption("baud", "Line speed: N/10 bytes a second.", "N", "9600");
    const QCommandLineOption fastOption("fast", "Send as fast as the reader takes the bytes.");
    const QCommandLineOption loopOption("loop", "Play the session over and over.");
    const QCommandLineOption logOption("echo-log", "Log received bytes to FILE.", "FILE");
    const QCommandLineOption hangupOption("hangup-at-end", "Close the line after the session.");
    parser.addOptions({sessionOption, baudOption, fastOption, loopOption, logOption, hangupOption});
    const QCommandLineOption listenOption("listen", "Be a node on 127.0.0.1:PORT (0: any).",
                                          "PORT");
    const QCommandLineOption plainOption("plain-tcp", "With --listen: plain TCP, no telnet.");
    const QCommandLineOption callOption("call", "With --listen: the only call let in.", "CALL");
    const QCommandLineOption noLoginOption("no-login", "With --listen: do not ask for a call.");
    const QCommandLineOption dropOption("drop-after", "With --listen: drop after N lines.", "N");
    parser.addOptions({listenOption, plainOption, callOption, noLoginOption, dropOption});
    const QCommandLineOption skimmerOption("skimmer",
                                           "Be a skimmer feed instead of playing a session.");
    const QCommandLineOption rateOption("rate", "With --skimmer: N spots a second.", "N", "5");
    const QCommandLineOption seedOption("seed", "With --skimmer: the feed's seed.", "S", "1");
    parser.addOptions({skimmerOption, rateOption, seedOption});
    parser.process(app);

    bool baudOk = false;
    const int baud = parser.value(baudOption).toInt(&baudOk);
    if (!baudOk || baud <= 0) {
        std::fprintf(stderr, "nodesim: bad --baud value\n");
        return 2;
    }
    std::vector<NodeSim::SessionStep> firstPass;
    std::unique_ptr<NodeSim::NodeOutput> output; // what the node sends
    if (parser.isSet(skimmerOption)) {
        bool rateOk = false;
        bool seedOk = false;
        NodeSim::SkimmerFeedOptions feed;
        feed.reportsPerSecond = parser.value(rateOption).toInt(&rateOk);
        feed.seed = parser.value(seedOption).toUInt(&seedOk);
        if (!rateOk || feed.reportsPerSecond < 1 || feed.reportsPerSecond > 5000 || !seedOk) {
            std::fprintf(stderr, "nodesim: bad --rate or --seed value\n");
            return 2;
        }
        output = std::make_unique<NodeSim::SkimmerFeed>(feed, QDateTime::currentDateTimeUtc());
    } else {
        const QString sessionPath =
            parser.isSet(sessionOption) ? parser.value(sessionOption) : defaultSession();
        QFile sessionFile(sessionPath);
        if (!sessionFile.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "nodesim: cannot read %s\n", qPrintable(sessionPath));
            return 2;
        }
        firstPass = NodeSim::parseSession(sessionFile.readAll());
        auto pacer = std::make_unique<NodeSim::SessionPacer>(
            firstPass, parser.isSet(fastOption) ? 0 : baud, parser.isSet(loopOption));
        // Each pass after the first brings fresh spots, so the DX window keeps moving.
        pacer->setNextPass([&firstPass](int pass) {
            return NodeSim::freshSpots(firstPass, pass, QDateTime::currentDateTimeUtc().time());
        });
        output = std::move(pacer);
    }
    NodeSim::NodeCommands commands; // answers sh/dx, sh/ann, sh/wwv, help, bye
    bool pausedByOperator = false;
    QByteArray replies; // echo and answers, waiting for the end of a session line
    char lastSent = 0;  // the last session byte sent

    std::FILE* log = stderr;
    if (parser.isSet(logOption)) {
        log = std::fopen(QFile::encodeName(parser.value(logOption)).constData(), "w");
        if (!log) {
            std::fprintf(stderr, "nodesim: cannot write %s\n", qPrintable(parser.value(logOption)));
            return 2;
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    if (parser.isSet(listenOption)) {
        NodeSim::TcpNodeOptions options;
        bool portOk = false;
        const int port = parser.value(listenOption).toInt(&portOk);
        bool dropOk = true;
        options.dropAfterLines =
            parser.isSet(dropOption) ? parser.value(dropOption).toInt(&dropOk) : 0;
        if (!portOk || port < 0 || port > 65535 || !dropOk || options.dropAfterLines < 0) {
            std::fprintf(stderr, "nodesim: bad --listen or --drop-after value\n");
            return 2;
        }
        options.port = std::uint16_t(port);
        options.telnet = !parser.isSet(plainOption);
        options.askCall = !parser.isSet(noLoginOption);
        options.expectedCall = parser.value(callOption).toLatin1();
        options.answerCommands = true;
        NodeSim::TcpNode node({}, options);
        node.setOutput(std::move(output));
        if (!node.listen()) {
            std::fprintf(stderr, "nodesim: cannot listen on 127.0.0.1:%d\n", port);
            return 1;
        }
        node.onReceived = [log](const QByteArray& bytes) {
            std::fprintf(log, "%s\n", NodeSim::escapeForLog(bytes).constData());
            std::fflush(log);
        };
        std::printf("127.0.0.1:%u\n", unsigned(node.port()));
        std::fflush(stdout);
        QTimer stopCheck;
        QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
            if (stopRequested)
                QCoreApplication::quit();
        });
        stopCheck.start(200);
        const int code = app.exec();
        if (log != stderr)
            std::fclose(log);
        return code;
    }

    Pty pty;
    if (!pty.isValid()) {
        std::fprintf(stderr, "nodesim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const int master = pty.masterFd();
    const int slave = pty.slaveFd();
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);

    QElapsedTimer clock;
    clock.start();
    QByteArray pending; // taken from the session or echoed, not written yet
    const bool hangup = parser.isSet(hangupOption);
    double drainedSince = -1; // since when the reader has had every byte

    while (!stopRequested) {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (pending.isEmpty()) {
            if (!replies.isEmpty() && NodeSim::betweenLines(lastSent, output->peek())) {
                // The echo and the answers go out between two lines of the
                // session; after bye the session stands still until the
                // operator connects again.
                pending.swap(replies);
                output->hold(pausedByOperator || commands.disconnected(), now);
            } else {
                // While replies wait, the session goes on to the end of its line.
                pending = output->take(now, replies.isEmpty() ? 4096 : 1);
                if (!pending.isEmpty())
                    lastSent = pending.back();
                commands.sent(pending, QDateTime::currentDateTimeUtc());
            }
        }
        if (!pending.isEmpty()) {
            const ssize_t n = ::write(master, pending.constData(), size_t(pending.size()));
            if (n > 0)
                pending.remove(0, n);
        }
        // Hang up only once the reader has taken everything. Bytes written to
        // the master reach the slave's queue a moment later, so the queue
        // must stay empty for a while.
        if (hangup && pending.isEmpty() && output->finished()) {
            if (unreadBySlave(slave) != 0)
                drainedSince = -1;
            else if (drainedSince < 0)
                drainedSince = now;
            else if (now - drainedSince >= 100)
                break;
        }

        int timeout = 200;
        const double until = output->msUntilNext(now);
        if (hangup && output->finished())
            timeout = 10; // waiting for the reader to take the last bytes
        else if (pending.isEmpty() && until >= 0)
            timeout = int(std::min(until + 0.999, 200.0));
        pollfd p{master, short(POLLIN | (pending.isEmpty() ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, timeout) < 0 && errno != EINTR)
            break;
        if (p.revents & POLLIN) {
            char buffer[512];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                const QByteArray typed(buffer, n);
                std::fprintf(log, "%s\n", NodeSim::escapeForLog(typed).constData());
                std::fflush(log);
                const double at = double(clock.nsecsElapsed()) / 1e6;
                for (const char c : typed) {
                    if (c == '\x13')
                        pausedByOperator = true;
                    else if (c == '\x11')
                        pausedByOperator = false;
                }
                output->hold(pausedByOperator || commands.disconnected(), at);
                replies.append(NodeSim::nodeEcho(typed));
                replies.append(commands.typed(typed, QDateTime::currentDateTimeUtc()));
            }
        }
    }

    pty.closeMaster();
    if (log != stderr)
        std::fclose(log);
    return 0;
}
