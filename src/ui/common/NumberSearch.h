#pragma once
// Typed digits pick an entry of a drop-down list of numbers (" 24 Stunden", " 59 Sekunden"),
// in the closed list and in the open one: digits typed in quick succession make one number,
// as a list box's keyboard search does. The entries begin with a blank, so Qt's own search
// by first letter finds none of them.

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;
class QKeyEvent;

class NumberSearch : public QObject {
  public:
    // Watches box and its list; installed last, so it sees the digits before the window's
    // own key filter (which still discards every other character).
    explicit NumberSearch(QComboBox* box);

    // The number an entry begins with (blanks before it allowed); -1 when none.
    static int leadingNumber(const QString& entry);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The entry for the digits typed so far with digit; -1 when none fits.
    int entryFor(QChar digit);

    QComboBox* box_;
    QString typed_;
    QElapsedTimer sinceLastDigit_;
};
