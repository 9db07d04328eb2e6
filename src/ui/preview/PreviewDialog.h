#pragma once
// The preview of a job: which files the job would delete now, from the engine's dry run,
// with their count and total size and a line on what stays in the folder. Nothing is
// deleted and nothing is asked. When nothing would go, or the job could not run at all,
// a calm message takes the place of the list.

#include "core/Model.h"
#include "engine/Engine.h"
#include "ui/preview/PreviewTexts.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class PreviewModel;
class QLabel;
class QPushButton;
class QTableView;

class PreviewDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PreviewDialog(QWidget* parent = nullptr);

    // The preview of job (its folder and threshold; a job that moves its files to the trash
    // says so): the dry run at the platform clock's time, with the program's folder guard,
    // shown modally; or a message instead of the list. No job is read or changed.
    void showFor(const Job& job);

    // The texts of the command that opens the preview (menu entry or button), for the
    // current language: "Vorschau ..." / "Preview ...".
    static QString commandCaption();

    // The files shown (what the dry run found), for the window's readers.
    PreviewModel* model() const { return model_; }

    // Every text of the window and its messages, German and English (PreviewTexts.h).
    using Text = PreviewText;
    static QString text(Text key, Language language) { return PreviewTexts::text(key, language); }
    static QString sizeText(std::int64_t bytes, Language language) {
        return PreviewTexts::sizeText(bytes, language);
    }
    static QString dateText(std::int64_t seconds, Language language) {
        return PreviewTexts::dateText(seconds, language);
    }

    // Closing drops the list, so a big folder's list does not stay in memory.
    void done(int result) override;

  protected:
    // A change of the installed language shows here at once.
    void changeEvent(QEvent* event) override;

  private:
    // load, then modal over the active window; only when there is a list to show.
    void showModal();
    // The load step: runs the dry run for job_ and fills the window.
    // Returns false when there is no list to show; the message has then been shown.
    bool load();
    void retranslate();
    void closePreview();
    // The line on what stays in the folder, for the last report.
    QString remainderText(Language language) const;
    void showMessage(Text key, Language language, const QString& detail = QString());

    QLabel* hintLabel = nullptr;
    QLabel* folderLabel = nullptr;
    QLabel* resolvedLabel = nullptr; // where the folder led, shown only when it is a link
    QLabel* thresholdLabel = nullptr;
    QTableView* fileTable = nullptr;
    QLabel* countLabel = nullptr;
    QLabel* remainderLabel = nullptr;
    QPushButton* acceptButton = nullptr; // closes

    // The job to preview (showFor() sets it): its folder and threshold.
    Job job;
    // Where the job's folder led when it is a link (load() sets it); empty otherwise.
    QString resolvedFolder;

    PreviewModel* model_ = nullptr;
    // What the last dry run found; the files that would go are in the model, not here.
    engine::JobReport lastReport_;
    Language textsLanguage_ = Language::Unset; // the language of the texts shown
};
