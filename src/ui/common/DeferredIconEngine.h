#pragma once
// An icon from one picture file of a known size that decodes the file only when a pixmap
// is first wanted: Qt's own file icon decodes it at once, which costs a large picture's
// decoding at every start even where no window shows an icon (offscreen, --run).

#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>
#include <optional>

class DeferredIconEngine : public QIconEngine {
  public:
    DeferredIconEngine(const QString& file, const QSize& size);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    // The icon Qt would have made from the file, made on first use.
    QIcon& decoded();

    QString file_;
    QSize size_;
    std::optional<QIcon> decoded_;
};
