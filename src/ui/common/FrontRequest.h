#pragma once
// The channel over which a second copy asks the first to bring its window to the front: a
// local socket of the user's own. On Linux a plain Unix socket watched by the event loop, so
// the program needs no network library; on Windows a named pipe (QLocalServer).

#include <QObject>
#include <QString>

class QLocalServer;
class QSocketNotifier;

class FrontRequestServer : public QObject {
    Q_OBJECT
  public:
    explicit FrontRequestServer(QObject* parent = nullptr);
    ~FrontRequestServer() override;

    // Listens on name, replacing a socket a crashed copy left (call only while holding the
    // folder's lock). False when it cannot listen: the copy runs on without it.
    bool listen(const QString& name);
    // Stops listening and removes the socket.
    void close();

    // Asks the copy listening on name to come forward; false when none answered.
    static bool send(const QString& name);

  signals:
    void requested();

  private:
#ifdef Q_OS_WIN
    QLocalServer* server_ = nullptr;
#else
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray path_;
#endif
};
