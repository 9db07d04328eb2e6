#pragma once
// The user's trash, as the back ends use it to move a job's files there instead of deleting
// them. Linux and the like: the freedesktop.org trash (version 1.0). Windows: the recycle bin.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace engine::detail {

enum class TrashResult { Trashed, Vanished, Failed };

#ifndef _WIN32

// The trash that takes the files of one job folder. It is found and opened at the first file
// that goes: the home trash ($XDG_DATA_HOME/Trash) when the folder is on the file system of
// the user's data folder, else the trash at the top of the folder's file system
// ($topdir/.Trash/$uid where an administrator set that up safely, else $topdir/.Trash-$uid).
// Trash folders are opened one at a time without following links, made with mode 0700 where
// missing, and refused when they are links, belong to another account or can be written by
// others. Files go by renaming them from the folder's descriptor into the trash's own, on one
// file system: nothing is copied.
class PosixTrash {
  public:
    // folderFd: the job's folder, open for the whole job; resolved: its path, links resolved.
    PosixTrash(int folderFd, const struct stat& folderStat, std::string resolved);
    ~PosixTrash();
    PosixTrash(const PosixTrash&) = delete;
    PosixTrash& operator=(const PosixTrash&) = delete;

    // Writes info/<trash name>.trashinfo (the original path, now as local time), then renames
    // the file into files/<trash name>. On failure nothing of it is left in the trash and the
    // file stays where it was.
    TrashResult put(const char* name, std::size_t length, std::int64_t now, std::string& trashName,
                    std::string& reason);

    // The trash folder used (it holds files and info); empty until it could be opened.
    const std::string& location() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The value of the Path key of a trash info file: every byte but letters, digits, "-", ".",
// "_", "~" and "/" as %XX.
std::string trashInfoPath(std::string_view path);

#else

// Moves the file at path (a long path; h: the file, open with delete sharing, as judged) into
// the recycle bin through the shell, with undo allowed and no window. A file the bin cannot
// take (no bin on its drive, too large for it) is left where it is and reported, never deleted
// instead. trashName: its name in the bin, and folder the bin's folder, where the shell says.
TrashResult recycle(const std::wstring& path, std::string& trashName, std::string& folder,
                    std::string& reason);

#endif

} // namespace engine::detail
