#include "ui/common/FontMeasure.h"

#include "ui/common/Twips.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Widths keyed by text, looked up by a view of the text without copying it.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
};
using WidthCache = std::unordered_map<std::u16string, qreal, ViewHash, std::equal_to<>>;

// A list of 10,000 jobs has about 20,000 words of its own (numbers, folder parts); keeping
// them all lets the list lay its lines out without measuring them again (a few MB at most).
constexpr size_t kKeptTexts = 32768;

} // namespace

// Measures text in a font as QFontMetrics::horizontalAdvance does, without shaping whole
// lines again and again: the job list probes every line many times with runs of blanks
// that differ only in their length, around names, folders and fixed texts that recur.
//
// Where every character of a text is drawn by the font itself, left to right, in Latin or
// in no script of its own (digits, punctuation), a blank ends all shaping: the text's width
// is the sum of its words' widths and its blanks'; likewise a run of dots and slashes inside
// a word, so that folders share the widths of their parts. That is checked, not assumed,
// for each pair of characters meeting at a blank and each run with its neighbours (measured
// whole once), and for runs of blanks; words and parts are measured once and kept. Qt gives
// blanks, digits and punctuation the script of the letters around them, so a part without
// letters in a line with Latin letters is measured after a Latin letter and a blank. Any
// other text takes the older way below.
//
// The older way measures each run of blanks as one blank and adds the blanks left out at
// the width one more blank adds after a blank; it needs only that every character comes
// from the font itself, left to right. The sums stay in the 1/64 pixel steps Qt counts in,
// and the pixels are rounded as QFontMetrics rounds them.
class WordWidths {
  public:
    explicit WordWidths(const QFont& font)
        : font(font), metrics(font), exactMetrics(font),
          blankStep(exactMetrics.horizontalAdvance(QStringLiteral("  ")) -
                    exactMetrics.horizontalAdvance(QStringLiteral(" "))),
          kinds(0x10000, Unknown) {
        for (Script script : {Common, Latin}) {
            const qreal one = wordWidth(script, u" ");
            wordsHaveBlanks[script] =
                wordWidth(script, u"  ") == 2 * one && wordWidth(script, u"   ") == 3 * one;
            blank[script] = one;
        }
    }

    int twips(const QString& text) {
        const qreal fast = byWords(text);
        if (fast >= 0) {
            return Twips::fromPixels(static_cast<int>(std::floor(fast + 0.5)));
        }
        return byBlankRuns(text);
    }

    // The text's width as the sum of its words and blanks, or -1 when that is not exact.
    qreal byWords(const QString& text) {
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype size = text.size();
        Script script = Common;
        for (qsizetype i = 0; i < size; ++i) {
            const Kind kind = kindOf(chars[i]);
            if (kind == NotAlone || kind == OtherScript) {
                return -1;
            }
            if (kind == LatinLetter) {
                script = Latin;
            }
        }
        if (!wordsHaveBlanks[script]) {
            return -1;
        }
        qreal width = 0;
        qsizetype i = 0;
        while (i < size) {
            if (chars[i] == u' ') {
                qsizetype end = i;
                while (end < size && chars[end] == u' ') {
                    ++end;
                }
                const char16_t before = i > 0 ? chars[i - 1] : 0;
                const char16_t after = end < size ? chars[end] : 0;
                if (!blankSeparates(script, before, after)) {
                    return -1;
                }
                width += (end - i) * blank[script];
                i = end;
            } else {
                qsizetype end = i;
                while (end < size && chars[end] != u' ') {
                    ++end;
                }
                width += wordSum(script, std::u16string_view(chars + i, end - i));
                i = end;
            }
        }
        return width;
    }

    const QFont font;

  private:
    enum Script { Common = 0, Latin = 1 };
    enum Kind : quint8 { Unknown, NotAlone, OtherScript, Mark, NoScript, LatinLetter };

    Kind kindOf(char16_t c) {
        quint8& kind = kinds[c];
        if (kind == Unknown) {
            const QChar ch(c);
            if (!drawnByFontAlone(ch)) {
                kind = NotAlone;
            } else if (ch.isMark()) {
                kind = Mark;
            } else if (ch.script() == QChar::Script_Latin) {
                kind = LatinLetter;
            } else if (ch.script() == QChar::Script_Common) {
                // Measured after "x " in Latin lines: only where that gives its width alone,
                // so that neither the script nor the "x " changes it.
                kind = exactMetrics.horizontalAdvance(anchor() + ch) - anchorWidth() ==
                               exactMetrics.horizontalAdvance(QString(ch))
                           ? NoScript
                           : OtherScript;
            } else {
                kind = OtherScript;
            }
        }
        return Kind(kind);
    }

    // Whether a blank between before and after (0: the text's end) adds only its own width.
    bool blankSeparates(Script script, char16_t before, char16_t after) {
        const quint64 key = (quint64(script) << 32) | (quint64(before) << 16) | after;
        const auto known = separates.find(key);
        if (known != separates.end()) {
            return known->second;
        }
        const bool result = addsOnlyItsOwn(script, before, u" ", after);
        separates.emplace(key, result);
        return result;
    }

    // Whether middle between before and after (0: none) measures as the sum of the three,
    // each measured alone: then nothing is shaped across it. Marks always join what is
    // before them, so they never count as separated.
    bool addsOnlyItsOwn(Script script, char16_t before, std::u16string_view middle, char16_t after) {
        if ((before != 0 && kindOf(before) == Mark) || (after != 0 && kindOf(after) == Mark)) {
            return false;
        }
        std::u16string joined;
        qreal parts = wordWidth(script, middle);
        if (before != 0) {
            joined += before;
            parts += wordWidth(script, std::u16string_view(&before, 1));
        }
        joined += middle;
        if (after != 0) {
            joined += after;
            parts += wordWidth(script, std::u16string_view(&after, 1));
        }
        return measured(script, joined) == parts;
    }

    static const QString& anchor() {
        static const QString text = QStringLiteral("x ");
        return text;
    }
    qreal anchorWidth() {
        if (anchorWidthKnown < 0) {
            anchorWidthKnown = exactMetrics.horizontalAdvance(anchor());
        }
        return anchorWidthKnown;
    }

    // A word's width from its parts, kept: the lines probe the same words again and again.
    qreal wordSum(Script script, std::u16string_view word) {
        return kept(sums[script], word, [&] { return splitWordWidth(script, word); });
    }

    // The width kept in cache for text, found by width() the first time; the cache is
    // emptied when it grows past kKeptTexts.
    template <typename Width> static qreal kept(WidthCache& cache, std::u16string_view text, Width width) {
        const auto known = cache.find(text);
        if (known != cache.end()) {
            return known->second;
        }
        if (cache.size() > kKeptTexts) {
            cache.clear();
        }
        const qreal found = width();
        cache.emplace(std::u16string(text), found);
        return found;
    }

    static bool isSeparator(char16_t c) { return c == u'/' || c == u'\\' || c == u'.'; }

    // A word's width as the sum of its parts between runs of dots and slashes, where each run
    // ends the shaping as a blank does (checked for each run and the characters beside it);
    // otherwise the word measured whole. Folders then share the widths of their parts.
    qreal splitWordWidth(Script script, std::u16string_view word) {
        const size_t size = word.size();
        qreal width = 0;
        size_t i = 0;
        while (i < size) {
            size_t end = i;
            const bool run = isSeparator(word[i]);
            while (end < size && isSeparator(word[end]) == run) {
                ++end;
            }
            if (run && (i > 0 || end < size)) {
                const char16_t before = i > 0 ? word[i - 1] : 0;
                const char16_t after = end < size ? word[end] : 0;
                if (!runSeparates(script, before, word.substr(i, end - i), after)) {
                    return wordWidth(script, word);
                }
            }
            width += wordWidth(script, word.substr(i, end - i));
            i = end;
        }
        return width;
    }

    // Whether a run of dots and slashes between before and after (0: the word's end) adds
    // only its own width, and they theirs.
    bool runSeparates(Script script, char16_t before, std::u16string_view run, char16_t after) {
        std::u16string key;
        key.reserve(run.size() + 3);
        key += char16_t(script);
        key += before;
        key += after;
        key += run;
        const auto known = runs.find(key);
        if (known != runs.end()) {
            return known->second;
        }
        const bool result = addsOnlyItsOwn(script, before, run, after);
        if (runs.size() > kKeptTexts) {
            runs.clear();
        }
        runs.emplace(std::move(key), result);
        return result;
    }

    qreal wordWidth(Script script, std::u16string_view word) {
        return kept(words[script], word, [&] { return measured(script, word); });
    }

    // The width text has in a line of the given script.
    qreal measured(Script script, std::u16string_view text) {
        const QString whole = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
        if (script == Latin) {
            bool letter = false;
            for (const char16_t c : text) {
                letter = letter || kindOf(c) == LatinLetter;
            }
            if (!letter) {
                // Qt shapes it as Latin after a letter: measure it after "x " and take that away.
                return exactMetrics.horizontalAdvance(anchor() + whole) - anchorWidth();
            }
        }
        return exactMetrics.horizontalAdvance(whole);
    }

    int byBlankRuns(const QString& text) {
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

    // The exact width of a shortened text, or -1 when it must be measured whole.
    qreal shortenedWidth(const QString& shortened) {
        const auto known = widths.constFind(shortened);
        if (known != widths.cend()) {
            return *known;
        }
        if (widths.size() > 64) {
            widths.clear();
        }
        bool alone = true;
        for (const QChar c : shortened) {
            alone = alone && kindOf(c.unicode()) != NotAlone;
        }
        const qreal width = alone ? exactMetrics.horizontalAdvance(shortened) : -1;
        widths.insert(shortened, width);
        return width;
    }

    bool drawnByFontAlone(QChar c) const {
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
            return true;
        default:
            return false;
        }
    }

    QFontMetrics metrics;
    QFontMetricsF exactMetrics;
    qreal blankStep;
    qreal anchorWidthKnown = -1;
    std::vector<quint8> kinds; // Kind of each UTF-16 unit, found on first use
    qreal blank[2] = {0, 0};
    bool wordsHaveBlanks[2] = {false, false};
    WidthCache words[2];
    WidthCache sums[2];
    std::unordered_map<quint64, bool> separates;
    std::unordered_map<std::u16string, bool> runs;
    QHash<QString, qreal> widths;
};

LineMeasure::LineMeasure(const QFont& font) : widths(std::make_unique<WordWidths>(font)) {}

LineMeasure::~LineMeasure() = default;

const QFont& LineMeasure::font() const {
    return widths->font;
}

int LineMeasure::twips(const QString& text) {
    return widths->twips(text);
}

qreal LineMeasure::exactPixels(const QString& text) {
    return widths->byWords(text);
}

std::function<int(const QString&)> measureWith(const std::shared_ptr<LineMeasure>& measure) {
    return [measure](const QString& text) { return measure->twips(text); };
}

std::function<int(const QString&)> measureInFont(const QFont& font) {
    return measureWith(std::make_shared<LineMeasure>(font));
}
