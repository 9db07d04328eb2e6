#pragma once
// The preview's texts, German and English, and the sizes, counts and dates it shows. Both
// the window and its table model use them.

#include "core/Model.h"

#include <QString>
#include <cstdint>

enum class PreviewText {
    Hint,
    HintTrash,     // the hint for a job that moves its files to the trash
    Folder,        // "Zielordner: %1"
    Resolved,      // where the folder, a link, led: "%1"
    ThresholdOne,  // threshold of 1 hour
    ThresholdMany, // "%1" hours
    HeaderName,
    HeaderLastChange,
    HeaderAge,
    HeaderSize,
    CountOne,       // one file, "%1" size
    CountMany,      // "%1" files, "%2" size
    CountOneTrash,  // as CountOne, for a job that moves its files to the trash
    CountManyTrash, // as CountMany, likewise
    StaysNone,
    StaysOne,        // "1 entry stays: "
    StaysMany,       // "%1 entries stay: "
    StaysNewerOne,   // "%1 not older than 1 hour"
    StaysNewerMany,  // "%1 not older than %2 hours"
    StaysUntouched,  // "%1 never touched (...)"
    StaysUnreadable, // "%1 could not be read"
    Close,
    Command,
    MsgTitle,
    MsgEmpty,
    MsgNothingOld,
    MsgNoFolder,
    MsgNotAbsolute,
    MsgRefused,
    MsgMissing,
    MsgUnreadable,
    MsgBadThreshold,
    MsgUnsafePath,
    DateFormat,
    SizeByteOne,
    SizeBytes,
};

namespace PreviewTexts {

// The text in language as shownLanguage() has it (English only for English).
QString text(PreviewText key, Language language);
// "1,2 MB" (German) / "1.2 MB" (English); bytes below 1 KB as bytes. 1 KB = 1024 bytes.
QString sizeText(std::int64_t bytes, Language language);
// The local date-time of a time stamp: "14.11.2023 23:13:20" / "2023-11-14 23:13:20".
QString dateText(std::int64_t seconds, Language language);
// A count as the language writes it ("100.000" / "100,000").
QString count(std::uint64_t n, Language language);

} // namespace PreviewTexts
