#include "ui/common/FontMeasure.h"

#include "ui/common/Twips.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <memory>

namespace {

// Measures text in a font as QFontMetrics::horizontalAdvance does, without shaping every
// blank of the long padding runs: the lines are probed over and over with runs of dozens of
// blanks that differ only in their length. Each run of blanks is measured as one blank, and
// the blanks left out are added at the width one more blank adds after a blank. That is
// exact where every character is drawn by the font itself, left to right (all of
// its blanks then come from that font and the same shaping), so only such texts take this
// way; any other measures whole. The sums stay in the 1/64 pixel steps Qt counts in, and
// the pixels are rounded as QFontMetrics rounds them.
class BlankRunMeasure {
  public:
    explicit BlankRunMeasure(const QFont& font)
        : metrics(font), exactMetrics(font), blankStep(exactMetrics.horizontalAdvance(QStringLiteral("  ")) -
                                                       exactMetrics.horizontalAdvance(QStringLiteral(" "))) {}

    int operator()(const QString& text) {
        QString shortened;
        shortened.reserve(text.size());
        qsizetype leftOut = 0;
        qsizetype run = 0;
        for (const QChar c : text) {
            if (c == QLatin1Char(' ')) {
                if (++run > 1) {
                    ++leftOut;
                    continue;
                }
            } else {
                run = 0;
            }
            shortened.append(c);
        }
        const qreal width = shortenedWidth(shortened);
        if (width < 0) {
            return Twips::fromPixels(metrics.horizontalAdvance(text));
        }
        return Twips::fromPixels(static_cast<int>(std::floor(width + leftOut * blankStep + 0.5)));
    }

  private:
    // The exact width of a shortened text, or -1 when it must be measured whole.
    qreal shortenedWidth(const QString& shortened) {
        const auto known = widths.constFind(shortened);
        if (known != widths.cend()) {
            return *known;
        }
        if (widths.size() > 64) {
            widths.clear();
        }
        const qreal width = drawnByFontAlone(shortened) ? exactMetrics.horizontalAdvance(shortened) : -1;
        widths.insert(shortened, width);
        return width;
    }

    bool drawnByFontAlone(const QString& text) const {
        for (const QChar c : text) {
            if (c.isSurrogate() || !metrics.inFont(c)) {
                return false;
            }
            switch (c.direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirWS:
            case QChar::DirON:
            case QChar::DirNSM:
                break;
            default:
                return false;
            }
        }
        return true;
    }

    QFontMetrics metrics;
    QFontMetricsF exactMetrics;
    qreal blankStep;
    QHash<QString, qreal> widths;
};

} // namespace

JobList::TextMeasure measureInFont(const QFont& font) {
    return
        [measure = std::make_shared<BlankRunMeasure>(font)](const QString& text) { return (*measure)(text); };
}

