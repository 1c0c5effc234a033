// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The TCP mode of nodesim: a stand-in cluster node on the network. It
// listens on 127.0.0.1 only and serves one caller at a time like a node
// reached by telnet:
//
//  - it offers to echo and to suppress go-ahead, and asks the caller for
//    the window size and the terminal type (a program that refuses them is
//    fine), with telnet on; with plain TCP it sends text only;
//  - it asks for a call ("login: ") and reads the caller's line; with an
//    expected call set, any other is refused and the connection closed;
//  - it then plays the session (or sends what another NodeOutput hands
//    out, such as a skimmer feed), a bare CR as CR NUL on telnet, and echoes
//    what the caller types like a node (see nodeEcho);
//  - with answerCommands it answers the common commands (see NodeCommands)
//    between two session lines, echo included, and closes the connection
//    after bye;
//  - with dropAfterLines N it closes the connection after every N session
//    lines; the next caller goes on where the session stopped.
//
// Everything the caller sends is kept (received()) and logged, telnet
// commands included, so tests see the bytes that reached the node.

#include "NodeSession.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace NodeSim {

struct TcpNodeOptions
{
    bool telnet = true;
    bool askCall = true;
    QByteArray expectedCall; // empty: any call is taken
    int baud = 0;            // 0: as fast as the caller takes it
    bool loop = false;
    int dropAfterLines = 0; // 0: never
    bool answerCommands = false;
    std::uint16_t port = 0; // 0: chosen by the system
};

class TcpNode : public QObject
{
    Q_OBJECT
public:
    // Plays the session (at options.baud, looping with options.loop).
    TcpNode(std::vector<SessionStep> session, TcpNodeOptions options, QObject* parent = nullptr);
    ~TcpNode() override;

    // Sends what output hands out instead of the session (a skimmer feed, a
    // session paced otherwise); set before the first caller comes.
    void setOutput(std::unique_ptr<NodeOutput> output) { m_output = std::move(output); }

    // Starts listening on 127.0.0.1; false when the port cannot be had.
    bool listen();
    std::uint16_t port() const;
    // Stops listening (callers are refused from then on); a caller connected
    // now stays. listen() afterwards takes the same port again.
    void stopListening();
    // Sends bytes to the present caller as they are, outside the session.
    void send(const QByteArray& bytes);
    // Whether a caller is connected and past the log-in.
    bool callerLoggedIn() const;
    // Closes the present caller's connection.
    void dropCaller();

    // Every byte the callers sent, in order.
    QByteArray received() const { return m_received; }
    // The calls the callers logged in with, in order.
    QList<QByteArray> logins() const { return m_logins; }
    int connections() const { return m_connections; }
    bool sessionFinished() const;

    // Each piece of received bytes as it comes (for a log).
    std::function<void(const QByteArray&)> onReceived;

private:
    void accept();
    void onCallerBytes();
    void pump();
    // Session bytes as they go on the wire; next is the byte after them (-1: not known).
    QByteArray toWire(const QByteArray& sessionBytes, int next);

    TcpNodeOptions m_options;
    std::unique_ptr<NodeOutput> m_output;
    QTcpServer* m_server = nullptr;
    QPointer<QTcpSocket> m_caller;
    QElapsedTimer m_clock;
    QTimer m_pump;
    QByteArray m_pending;  // session bytes taken and not sent yet
    QByteArray m_replies;  // echo and answers, waiting for the end of a session line
    char m_lastSent = 0;   // the last session byte sent
    NodeCommands m_commands;
    QByteArray m_callLine; // the call being typed
    bool m_loggedIn = false;
    int m_linesThisCall = 0;
    int m_telnetSkip = 0; // bytes of a telnet command still to skip
    bool m_inSub = false;
    bool m_subIac = false;
    bool m_iac = false;
    QByteArray m_received;
    QList<QByteArray> m_logins;
    int m_connections = 0;
};

} // namespace NodeSim
