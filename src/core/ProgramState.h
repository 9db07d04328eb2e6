#pragma once
// The program-wide state that every window reads and assigns directly.
// Dialogs hand their results back through it and through the data files.

#include <QString>
#include <QStringList>
#include <array>

// Version text shown in every caption.
inline const QString kVersionText = QStringLiteral(SCYTHORN_VERSION_TEXT);
// "Scythorn 2010 - Version 1.0.0": the caption of every window with a title bar.
inline QString versionCaption() {
    return QStringLiteral("Scythorn 2010 - Version ") + kVersionText;
}

// No-password sentinels, compared as exact texts.
inline const QString kNoMasterPassword = QStringLiteral("FRESH");
inline const QString kNoJobPassword = QStringLiteral("ZeroPw");

// Purpose codes of l_Fenstermodus.
enum FensterModus : int {
    kModusNone = 0, // the password prompt checks the master password
    kModusNewJob = 1,
    kModusEditJob = 2, // edit or run the selected job
    kModusDeleteJob = 3,
    kModusRunning = 100, // a job run is under way
};

struct GlobalState {
    // Options record: the five lines of Ops/Option.fda.
    int l_Sprache = 0;      // 1 = German, 2 = English
    int l_JobZaehler = 0;   // number of the next job file
    int l_Autotimer = 0;    // countdown seconds
    bool b_Reserve = false; // stored, never consulted
    QString st_MasterPasswort;

    // Current job record: the four lines of a job file.
    QString st_JOB_Name;
    QString st_JOB_Ordner;
    QString st_JOB_Zeit;
    QString st_JOB_Passwort;

    // Paths, selection and dialog hand-over.
    QString st_AppPath;   // program folder, no trailing separator
    QString st_JOB_Datei; // file name of the selected job
    int l_Fenstermodus = kModusNone;
    bool b_Zugriff = false;

    // Lines read from files.
    QStringList col_Optionen;
    QStringList col_JOBDATEN;

    // Run-mode and change flags.
    bool b_Erststart = false;
    bool b_Automatikmodus = false;
    std::array<bool, 11> b_Aenderung{};
    int l_Autoindex = 0; // always the first line

    // Scratch variables.
    int l_Rueckgabe = 0;
    int l_Zaehler = 0;
};

extern GlobalState idb_GLOBAL;

// Back to the start values (tests call it between cases).
void resetGlobalState();

// st_AppPath + separator + folder + separator + name ("Ops", "Option.fda").
QString appDataPath(const QString& folder, const QString& name = QString());
// The options file, Ops/Option.fda.
QString optionsFilePath();
