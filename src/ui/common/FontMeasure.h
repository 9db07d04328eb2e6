#pragma once
// The job list's text widths in the list's own font.

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class WordWidths;

// Widths of texts in one font, kept word by word: the list pads every line with them, and
// lays its lines out with them instead of shaping each whole line again.
class LineMeasure {
  public:
    explicit LineMeasure(const QFont& font);
    ~LineMeasure();
    LineMeasure(const LineMeasure&) = delete;
    LineMeasure& operator=(const LineMeasure&) = delete;

    const QFont& font() const;
    // Width in twips, as QFontMetrics::horizontalAdvance gives it in pixels.
    int twips(const QString& text);
    // Width in pixels as QFontMetricsF::horizontalAdvance gives it, where every character
    // comes from the font itself and nothing is shaped across a blank; otherwise -1.
    qreal exactPixels(const QString& text);

  private:
    std::unique_ptr<WordWidths> widths;
};

// Width of a text in twips, as the job list pads its lines with it.
std::function<int(const QString&)> measureWith(const std::shared_ptr<LineMeasure>& measure);
std::function<int(const QString&)> measureInFont(const QFont& font);
