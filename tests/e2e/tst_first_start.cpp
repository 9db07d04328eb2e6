// A first start of the built program in an empty folder: the first-run window appears;
// closed without a choice, the program ends with nothing written but the Ops folder.
//
// The offscreen platform offers nothing to another process: no window can be seen or
// closed from outside. So the program runs on its own X server (Xvfb), and the test acts as
// a window manager does when the user clicks a window's close button: it finds the window
// by its title and sends it WM_DELETE_WINDOW.

#include "ProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace {

const QString kCaption = QStringLiteral("Scythorn 2010 - Version 1.0.0");

// An X server of its own on a free display, for as long as the object lives.
class XServer {
  public:
    XServer() {
        // -displayfd: the server picks a free display and writes its number once it accepts
        // connections.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1024x768x24")});
        if (!server_.waitForStarted(5000))
            return;
        QElapsedTimer waited;
        waited.start();
        while (!server_.canReadLine() && waited.elapsed() < 15000)
            server_.waitForReadyRead(500);
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty())
            display_ = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(2000);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QString display() const { return display_; } // empty when the server did not start

  private:
    QProcess server_;
    QString display_;
};

// A connection to that server, with what a window manager needs to close a window.
class XClient {
  public:
    explicit XClient(const QString& display) {
        connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        wmProtocols_ = atom("WM_PROTOCOLS");
        wmDeleteWindow_ = atom("WM_DELETE_WINDOW");
        netWmName_ = atom("_NET_WM_NAME");
        utf8_ = atom("UTF8_STRING");
    }
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return !xcb_connection_has_error(connection_) && root_ != 0; }

    // A mapped top-level window with this title, or 0.
    xcb_window_t findWindow(const QString& title) {
        xcb_window_t found = 0;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
            if (isViewable(children[i]) && windowTitle(children[i]) == title)
                found = children[i];
        }
        free(tree);
        return found;
    }

    xcb_window_t waitForWindow(const QString& title, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (const xcb_window_t w = findWindow(title))
                return w;
            QTest::qSleep(50);
        }
        return 0;
    }

    // What a window manager sends when the close button is clicked.
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = wmProtocols_;
        event.data.data32[0] = wmDeleteWindow_;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

  private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    bool isViewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool viewable = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        free(reply);
        return viewable;
    }

    QString windowTitle(xcb_window_t window) {
        for (const auto& [property, type] :
             {std::pair{netWmName_, utf8_},
              std::pair{xcb_atom_t(XCB_ATOM_WM_NAME), xcb_atom_t(XCB_ATOM_STRING)}}) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr);
            QString title;
            if (reply != nullptr && xcb_get_property_value_length(reply) > 0) {
                const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
                title = type == utf8_ ? QString::fromUtf8(bytes, xcb_get_property_value_length(reply))
                                      : QString::fromLatin1(bytes, xcb_get_property_value_length(reply));
            }
            free(reply);
            if (!title.isEmpty())
                return title;
        }
        return QString();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t wmProtocols_ = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow_ = XCB_ATOM_NONE;
    xcb_atom_t netWmName_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class tst_FirstStart : public QObject {
    Q_OBJECT
  private slots:
    void closedWithoutChoiceWritesNothing();
};

void tst_FirstStart::closedWithoutChoiceWritesNothing() {
    XServer server;
    QVERIFY2(!server.display().isEmpty(), "Xvfb did not start");
    XClient x(server.display());
    QVERIFY(x.ok());

    ProgramFolder folder(QStringLiteral(SCYTHORN_BINARY));
    QVERIFY(folder.ok());
    const QString programName = QFileInfo(folder.program()).fileName();
    QProcessEnvironment env = ProgramFolder::environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), server.display());
    env.remove(QStringLiteral("XAUTHORITY"));

    // Twice: a start that ended without a choice leaves the next one a first start again.
    for (int start = 1; start <= 2; ++start) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.start(folder.program(), {});
        QVERIFY(program.waitForStarted(5000));

        const xcb_window_t window = x.waitForWindow(kCaption, 20000);
        if (window == 0) {
            program.kill();
            program.waitForFinished(2000);
            QFAIL(qPrintable(QStringLiteral("start %1: no first-run window; the program wrote: %2")
                                 .arg(start)
                                 .arg(QString::fromLocal8Bit(program.readAllStandardError()))));
        }
        // While it is shown: Ops has been made and holds the lock of this copy (no picture),
        // nothing else.
        QCOMPARE(entries(folder.path()), (QStringList{QStringLiteral("Ops"), programName, QStringLiteral(SCYTHORN_DESKTOP_FILE)}));
        QCOMPARE(entries(folder.file(QStringLiteral("Ops"))), QStringList{QStringLiteral(".scythorn.lock")});

        x.requestClose(window);
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(2000);
            QFAIL("the program did not end when its first-run window was closed");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(entries(folder.path()), (QStringList{QStringLiteral("Ops"), programName, QStringLiteral(SCYTHORN_DESKTOP_FILE)}));
        QCOMPARE(entries(folder.file(QStringLiteral("Ops"))), QStringList());
    }
}

QTEST_GUILESS_MAIN(tst_FirstStart)
#include "tst_first_start.moc"
