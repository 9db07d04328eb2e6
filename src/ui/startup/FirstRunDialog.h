#pragma once
// The first-run window: a warning and a short instruction in German and in English, and
// two flags; a click on a flag chooses the language and writes the first options file.

#include "core/Model.h"

#include <QDialog>
#include <optional>

class QFrame;
class QLabel;

class FirstRunDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FirstRunDialog(QWidget* parent = nullptr);

    // Set once the window has closed without a language stored, so the program must end
    // instead of going on: 0 when it was left without a choice, Startup::kExitNotSetUp when
    // the options file could not be written. Empty while a language may still be chosen
    // and after one was.
    std::optional<int> endStatus() const { return endStatus_; }

    // The four texts, exactly as shown.
    static QString warningGerman();
    static QString instructionGerman();
    static QString warningEnglish();
    static QString instructionEnglish();

    // Escape and the close button: leaving without a choice ends the program.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void retranslate();
    void load();
    void chooseLanguage(Language language);
    void fitTexts();

    QLabel* warningLabel;
    QLabel* instructionLabel;
    QFrame* upperLine;
    QFrame* lowerLine;
    QLabel* warningLabelEnglish;
    QLabel* instructionLabelEnglish;
    QLabel* germanFlag;
    QLabel* englishFlag;
    QLabel* copyrightWordLabel;
    QLabel* copyrightSignLabel;
    QLabel* makerLabel;

    bool languageChosen_ = false; // a flag was clicked
    std::optional<int> endStatus_;
};

// Start-up on a first start: shows the first-run window modally until a flag has been
// clicked or it was left. Returns the status the program must end with (endStatus()), or
// nothing when start-up goes on.
std::optional<int> runFirstRunWindow();
