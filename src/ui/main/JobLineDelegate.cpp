#include "ui/main/JobLineDelegate.h"

#include "ui/common/FontMeasure.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {
// The style that draws a line of widget (the application's where the line has no widget).
const QStyle* styleOf(const QWidget* widget) {
    return widget != nullptr ? widget->style() : QApplication::style();
}
} // namespace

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
    QStyleOptionViewItem line = option;
    initStyleOption(&line, index);
    if (!paintPlainLine(painter, line, index)) {
        QStyledItemDelegate::paint(painter, option, index);
    }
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

// An unselected line drawn as the style draws it, with its text shaped once instead of three
// times (for its size, for eliding it and for drawing it). Where the style draws more than
// the background (selected, focused, hovered), false, and nothing is drawn.
bool JobLineDelegate::paintPlainLine(QPainter* painter, const QStyleOptionViewItem& line,
                                     const QModelIndex& index) const {
    constexpr QStyle::State kStyled =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing | QStyle::State_MouseOver;
    return !(line.state & kStyled) && line.direction == Qt::LeftToRight &&
           line.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
           (line.features & ~QStyleOptionViewItem::Alternate) == QStyleOptionViewItem::HasDisplay &&
           plainLine(line, index, line.text) && frameFor(line, index).drawsText && drawLineAndText(painter, line);
}

// The style draws the line without its text, then the text is laid out once and drawn where
// the style would put it. False, with nothing drawn, where the text would not fit in one line.
bool JobLineDelegate::drawLineAndText(QPainter* painter, const QStyleOptionViewItem& line) {
    const QWidget* widget = line.widget;
    const QStyle* style = styleOf(widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;

    QTextLayout layout(line.text, line.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(line.direction);
    textOption.setAlignment(QStyle::visualAlignment(line.direction, line.displayAlignment));
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    const bool one = textLine.isValid();
    if (one) {
        textLine.setLineWidth(line.rect.width() - 2 * margin);
        textLine.setPosition(QPointF(0, 0));
    }
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (!one || more) {
        return false;
    }
    // Where the style puts the text: its own box, aligned in the line, less the margins; the
    // line of text centred in that.
    const qreal height = textLine.height();
    const QSize textSize(qCeil(textLine.naturalTextWidth()) + 2 * margin, qCeil(height));
    const QRect textBox = line.showDecorationSelected
                              ? line.rect
                              : QStyle::alignedRect(line.direction, line.displayAlignment,
                                                    textSize.boundedTo(line.rect.size()), line.rect);
    const QRect inner = textBox.adjusted(margin, 0, -margin, 0);
    if (textLine.naturalTextWidth() > inner.width()) {
        return false;
    }
    const QRect lineBox = QStyle::alignedRect(line.direction, line.displayAlignment & Qt::AlignVertical_Mask,
                                              QSize(inner.width(), int(height)), inner);

    QStyleOptionViewItem background = line;
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    QPalette::ColorGroup group = (line.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(line.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    painter->save();
    painter->setClipRect(line.rect);
    painter->setPen(line.palette.color(group, QPalette::Text));
    layout.draw(painter, QPointF(inner.x(), lineBox.top()));
    painter->restore();
    return true;
}

// Whether paintPlainLine draws a probe line as the style does, pixel for pixel; checked once
// for each font and style, as the style may draw a line otherwise than the common one.
bool JobLineDelegate::drawsLikeTheStyle(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem probe = option;
    initStyleOption(&probe, index);
    probe.text = QStringLiteral("Wx 12 Jobs/W; gy");
    probe.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing |
                     QStyle::State_MouseOver);
    probe.rect = QRect(QPoint(0, 0), QSize(200, std::max(frame.height, frame.accented)));
    const QWidget* widget = option.widget;
    const QStyle* style = styleOf(widget);
    const auto drawn = [&](bool itself) {
        QImage image(probe.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(probe.palette.color(QPalette::Base));
        QPainter painter(&image);
        bool done = true;
        if (itself) {
            done = drawLineAndText(&painter, probe);
        } else {
            style->drawControl(QStyle::CE_ItemViewItem, &probe, &painter, widget);
        }
        painter.end();
        return done ? image : QImage();
    };
    const QImage mine = drawn(true);
    return !mine.isNull() && mine == drawn(false);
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
    const QStyle* style = styleOf(option.widget);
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
    frame.drawsText = frame.known && drawsLikeTheStyle(option, index);
    return frame;
}
