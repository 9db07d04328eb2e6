#pragma once
// The program's data as it lives in memory: a job, the options and the language. Plain
// values; DataFiles reads and writes them (a new field: here, in DataFiles and where it is
// shown or edited).

#include <QString>
#include <optional>

enum class Language { Unset, German, English };

// The number the options file stores for a language (1 German, 2 English, 0 none) and back;
// any other number reads as no language.
int languageCode(Language language);
Language languageFromCode(int code);

// The language the windows speak for a stored language: English when English was chosen,
// otherwise German, the language the texts were written in. A damaged options line (or none
// yet) therefore still gives every window its German texts and working checks.
Language shownLanguage(Language stored);

// One job: the files older than `hours` directly in `folder` are deleted. A password
// guards editing and deleting it.
struct Job {
    QString name;
    QString folder;
    int hours = 0; // 1 to 48 as the editor stores it; 0 when the file holds no usable number
    std::optional<QString> password;
    bool toTrash = false; // its files go to the user's trash instead of being deleted

    bool operator==(const Job&) const = default;
};

// The longest countdown; a larger stored one counts as this.
constexpr int kMaxCountdownSeconds = 59;

struct Options {
    Language language = Language::Unset;
    int jobCounter = 1;        // number of the next job file
    int countdownSeconds = 10; // before the scheduled run starts, 0 to kMaxCountdownSeconds
    bool reserved = false;     // the fourth line: kept as read, never consulted
    std::optional<QString> masterPassword;

    bool operator==(const Options&) const = default;
};
