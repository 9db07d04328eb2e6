#include "ModalDriver.h"

#include <QApplication>
#include <QTest>

ModalDriver::ModalDriver(const QString& objectName, std::function<void(QWidget*)> action, int timeoutMs)
    : name_(objectName), action_(std::move(action)), remainingTicks_(timeoutMs / 10) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (done_) {
            return;
        }
        if (--remainingTicks_ < 0) {
            timer_.stop();
            return;
        }
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal() && (name_.isEmpty() || w->objectName() == name_)) {
                found = w;
                break;
            }
        }
        if (found == nullptr) {
            QWidget* m = QApplication::activeModalWidget();
            if (m != nullptr && (name_.isEmpty() || m->objectName() == name_)) {
                found = m;
            }
        }
        if (found != nullptr) {
            done_ = true;
            timer_.stop();
            action_(found);
        }
    });
    timer_.start();
}

ModalDriver::~ModalDriver() {
    timer_.stop();
    if (!done_) {
        QTest::qFail(qPrintable(QStringLiteral("Modal window \"%1\" never appeared").arg(name_)), __FILE__,
                     __LINE__);
    }
}

NoModal::NoModal() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            seen << m->objectName();
            m->close();
        }
    });
    timer_.start();
}

NoModal::~NoModal() {
    timer_.stop();
    if (!seen.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("Unexpected window: ") + seen.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
    }
}

QStringList visibleTopLevelWindows() {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
        }
    }
    return names;
}
