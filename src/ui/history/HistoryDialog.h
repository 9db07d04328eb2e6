#pragma once
// The history: the runs of the run record (Ops/Scythorn.log), newest first, with what each
// deleted, freed, failed and skipped and who started it; a run opens to the jobs it skipped and
// its files. Read only; the window can be made larger.

#include <QDialog>
#include <QString>

class HistoryModel;
class QLabel;
class QPushButton;
class QTreeView;

class HistoryDialog : public QDialog {
    Q_OBJECT

  public:
    explicit HistoryDialog(QWidget* parent = nullptr);

    // "Verlauf ..." / "History ...": the command that opens the window, in the current language.
    static QString commandCaption();

    // Loads the record at path (empty: the program's own) and shows the window modally.
    void showRecord(const QString& path = QString());

    // The load step of showRecord alone: reads the newest runs of the record at path and sets
    // every text (the record benchmark times it with the showing).
    void load(const QString& path);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void layOut();
    // Controls (objectName in brackets).
    QLabel* hintLabel = nullptr;        // lbl_Hinweis
    QTreeView* runTree = nullptr;       // tree_Verlauf
    QLabel* emptyLabel = nullptr;       // lbl_Leer: instead of the list when nothing is recorded
    QPushButton* closeButton = nullptr; // cmd_Universal
    HistoryModel* model_ = nullptr;
};
