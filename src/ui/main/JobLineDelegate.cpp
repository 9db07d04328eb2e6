#include "ui/main/JobLineDelegate.h"

#include "ui/common/FontMeasure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QtMath>
#include <algorithm>

JobLineDelegate::JobLineDelegate(std::shared_ptr<LineMeasure> widths, QObject* parent)
    : QStyledItemDelegate(parent), widths(std::move(widths)) {}

JobLineDelegate::~JobLineDelegate() = default;

QSize JobLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Frame& known = frameFor(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qreal width = known.known && plainLine(option, index, text) ? widths->exactPixels(text) : -1;
    QSize size = width >= 0 ? QSize(qCeil(width) + known.beyondText, known.height)
                            : QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), known.accented));
    return size;
}

void JobLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view != nullptr && view->hasFocus() && view->currentIndex() == index) {
        painter->save();
        QPen pen(option.palette.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

// A line of text alone, in the measured font, that ends in a character (the style leaves
// blanks at the end out of the width).
bool JobLineDelegate::plainLine(const QStyleOptionViewItem& option, const QModelIndex& index,
                                const QString& text) const {
    return !text.isEmpty() && !text.back().isSpace() && option.font == widths->font() &&
           !(option.features & QStyleOptionViewItem::WrapText) && !index.data(Qt::FontRole).isValid() &&
           !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid() &&
           !index.data(Qt::SizeHintRole).isValid();
}

const JobLineDelegate::Frame& JobLineDelegate::frameFor(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const {
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    if (frame.style == style && frame.font == option.font && frame.height > 0) {
        return frame;
    }
    frame = Frame();
    frame.font = option.font;
    frame.style = style;
    const QFontMetrics metrics(option.font);
    frame.accented = std::max(-metrics.boundingRect(QStringLiteral("ÄÖÜÉ")).top() + metrics.descent() + 2,
                              metrics.ascent() + metrics.descent() + 2);
    // Two probes of different widths: the style must add the same to both.
    QStyleOptionViewItem probe = option;
    initStyleOption(&probe, index);
    const auto styleSize = [&](const QString& text) {
        probe.text = text;
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), option.widget);
    };
    const QString shortProbe = QStringLiteral("x");
    const QString longProbe = QStringLiteral("Wx 12 Jobs/W");
    const QSize shortSize = styleSize(shortProbe);
    const QSize longSize = styleSize(longProbe);
    const bool measured = option.font == widths->font();
    const qreal shortWidth = measured ? widths->exactPixels(shortProbe) : -1;
    const qreal longWidth = measured ? widths->exactPixels(longProbe) : -1;
    frame.height = shortSize.height();
    frame.beyondText = shortSize.width() - qCeil(shortWidth);
    frame.known = shortWidth >= 0 && longWidth >= 0 && shortSize.height() == longSize.height() &&
                  longSize.width() - qCeil(longWidth) == frame.beyondText;
    return frame;
}
