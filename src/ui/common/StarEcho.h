#pragma once
// Password boxes show every character as "*" (the style's default is a bullet).

#include <QLineEdit>
#include <QProxyStyle>

namespace StarEcho {

class Style : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return '*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace StarEcho

// Makes box a password box that echoes "*".
inline void useStarEcho(QLineEdit* box) {
    auto* style = new StarEcho::Style;
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}
