#pragma once
// One window of each kind, made as the program makes it, found by its object name: for tests
// that try a key or a rule in every window.

#include "ui/access/OptionsDialog.h"
#include "ui/access/PasswordDialog.h"
#include "ui/editor/JobEditorDialog.h"
#include "ui/history/HistoryDialog.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewDialog.h"
#include "ui/startup/FirstRunDialog.h"

#include <QString>
#include <map>

struct EveryWindow {
    PasswordDialog password;
    PreviewDialog preview;
    JobEditorDialog editor{password, preview};
    OptionsDialog options;
    HistoryDialog history;
    FirstRunDialog firstRun;
    MainWindow main;

    QWidget* byName(const QString& name) {
        const std::map<QString, QWidget*> all{{"frm_MAIN", &main},        {"frm_Passwort", &password},
                                              {"frm_JOB", &editor},       {"frm_Optionen", &options},
                                              {"frm_Vorschau", &preview}, {"frm_Verlauf", &history},
                                              {"frm_STARTUP", &firstRun}};
        const auto it = all.find(name);
        return it == all.end() ? nullptr : it->second;
    }
};
