#pragma once
// How the main window's job list draws and sizes its lines.

#include <QFont>
#include <QStyledItemDelegate>
#include <memory>

class LineMeasure;
class QStyle;

// The job lines: tall enough for the accents of capitals (the list's small font would cut
// "Ä" to "A"), and the current line framed while the list has the focus, so a keyboard
// user sees where the arrow keys act.
//
// The view asks every line's size to lay the list out. The style would shape each whole
// line for it (a thousand jobs took longer than reading them); the widths the list padded
// its lines with give the same size, since the style's width grows with the text's width
// alone: measured once on two probes and checked to agree, else the style is asked. Drawing
// an unselected line likewise shapes its text once instead of three times, where a probe
// line drawn both ways came out the same.
class JobLineDelegate : public QStyledItemDelegate {
  public:
    JobLineDelegate(std::shared_ptr<LineMeasure> widths, QObject* parent);
    ~JobLineDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    // What the style adds around a line's text, in the font and style it was found for.
    struct Frame {
        QFont font;
        const QStyle* style = nullptr;
        bool known = false; // the style's width is the text's, rounded up, plus beyondText
        int beyondText = 0;
        int height = 0;   // of a line in the font alone
        int accented = 0; // of the ink of accented capitals
        bool drawsText = false; // drawLineAndText draws as the style does
    };

    bool paintPlainLine(QPainter* painter, const QStyleOptionViewItem& line, const QModelIndex& index) const;
    static bool drawLineAndText(QPainter* painter, const QStyleOptionViewItem& line);
    bool drawsLikeTheStyle(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Whether the line's size can come from its measured width.
    bool plainLine(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& text) const;
    // The frame of the option's font and style, found on first use.
    const Frame& frameFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    std::shared_ptr<LineMeasure> widths;
    mutable Frame frame;
};
