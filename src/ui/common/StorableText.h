#pragma once
// What the text boxes whose text goes into a data file accept: no control characters
// (some scramble to a line break, split the file and cut the value short, which would lock
// a user out of a password), and where asked only Windows-1252 characters. Typed, pasted
// or dropped: the box keeps its text.

#include "core/CodePage1252.h"

#include <QValidator>
#include <algorithm>

inline bool holdsControlCharacter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

class StorableTextValidator : public QValidator {
  public:
    enum class Characters { Any, CodePage1252 };
    StorableTextValidator(Characters characters, QObject* parent)
        : QValidator(parent), characters_(characters) {}
    State validate(QString& input, int&) const override {
        if (holdsControlCharacter(input)) {
            return Invalid;
        }
        if (characters_ == Characters::CodePage1252 && !CodePage1252::representable(input)) {
            return Invalid;
        }
        return Acceptable;
    }

  private:
    Characters characters_;
};
