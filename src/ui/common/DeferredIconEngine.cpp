#include "ui/common/DeferredIconEngine.h"

#include <QPainter>
#include <QPixmap>

DeferredIconEngine::DeferredIconEngine(const QString& file, const QSize& size) : file_(file), size_(size) {}

QIcon& DeferredIconEngine::decoded() {
    if (!decoded_) {
        decoded_.emplace();
        decoded_->addFile(file_, size_);
    }
    return *decoded_;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // As Qt's file icon answers it, from the size alone: never larger than asked for.
    QSize actual = size_;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return decoded().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal scale) {
    return decoded().pixmap(size, scale, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    // The file was given for the normal, off icon; the other modes are derived from it.
    if (mode == QIcon::Normal && state == QIcon::Off)
        return {size_};
    return {};
}

bool DeferredIconEngine::isNull() {
    return decoded_ ? decoded_->isNull() : file_.isEmpty();
}

QString DeferredIconEngine::key() const {
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine* DeferredIconEngine::clone() const {
    auto* copy = new DeferredIconEngine(file_, size_);
    copy->decoded_ = decoded_;
    return copy;
}
