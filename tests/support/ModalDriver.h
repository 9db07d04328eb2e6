#pragma once
// Drives a window that the code under test shows modally: waits for it to appear, acts on
// it once, and fails the test (when destroyed) if it never appeared.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalDriver {
  public:
    // objectName: the window to wait for (empty: any modal window).
    ModalDriver(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs = 5000);
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    bool done() const { return done_; }

  private:
    QString name_;
    std::function<void(QWidget*)> action_;
    QTimer timer_;
    int remainingTicks_;
    bool done_ = false;
};

// Fails the test (when destroyed) if any modal window shows up while it lives; closes each
// one, so the code under test goes on, and lists them in seen.
class NoModal {
  public:
    NoModal();
    ~NoModal();
    NoModal(const NoModal&) = delete;
    NoModal& operator=(const NoModal&) = delete;

    QStringList seen;

  private:
    QTimer timer_;
};

// The visible top-level windows (a test's cleanup checks that none is left).
QStringList visibleTopLevelWindows();
