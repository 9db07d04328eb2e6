#pragma once
// Saving a job from the job editor (JobEditorDialog::save) and its file names.

#include <QString>

namespace JobSaving {

// "Job<number>.svd".
QString jobFileName(int number);
// The first number from counter on whose job file does not exist yet, so a new job never
// replaces a stored one (the options file may have been made anew beside old job files).
int freeJobNumber(int counter);

} // namespace JobSaving
