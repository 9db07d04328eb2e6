#pragma once
// Saving a job from the job editor (JobEditorDialog::save) and its file names, which the
// command line shares (core/JobCommands.h).

#include "core/JobCommands.h"

namespace JobSaving {

using JobCommands::freeJobNumber;
using JobCommands::jobFileName;

} // namespace JobSaving
