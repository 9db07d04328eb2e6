#pragma once
// File-system helpers for the engine tests, one implementation per platform, so the case
// table stays the same everywhere. Paths are UTF-8 (Windows) or bytes (POSIX).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace testfs {

// A fresh folder for this run of the tests.
std::string makeTempRoot();
std::string join(const std::string& folder, const std::string& name);

bool makeFolder(const std::string& path);
bool writeFile(const std::string& path, std::size_t size);
// Sets the last change of the entry itself (a link, not its target).
bool setMtime(const std::string& path, std::int64_t seconds);
// The entry itself exists (a link counts, whatever it points to).
bool exists(const std::string& path);
bool removeFile(const std::string& path);
void removeTree(const std::string& path);

bool setReadOnly(const std::string& path);
// Windows attributes; elsewhere they return false.
bool setHidden(const std::string& path);
bool setSystem(const std::string& path);

// Each returns an empty text on success, else why this platform cannot make it.
std::string makeSymlink(const std::string& target, const std::string& link);
std::string makeFolderSymlink(const std::string& target, const std::string& link);
std::string makeFifo(const std::string& path);
// Under Wine: a symbolic link made on the Unix side, which Wine shows as an ordinary file.
std::string makeUnixSymlink(const std::string& target, const std::string& link);

// Holds a file open without letting others delete it (Windows); elsewhere it cannot.
class HeldOpen {
  public:
    virtual ~HeldOpen() = default;
};
std::unique_ptr<HeldOpen> holdOpen(const std::string& path, std::string& whyNot);

// Makes a folder's entries undeletable by its owner; empty on success, else why not.
std::string lockFolder(const std::string& path);
void unlockFolder(const std::string& path);

// Runs body in a child process in which folder/name is a file of another file system
// (mounted there privately). Returns an empty text and body's result in ok, else why not.
std::string onOtherFileSystem(const std::string& scratch, const std::string& folder, const std::string& name,
                              std::int64_t mtime, const std::function<bool()>& body, bool& ok);

// Gives the entry itself (a link, not its target) to another account; empty on success,
// else why not (only root can, and only on POSIX).
std::string setOwner(const std::string& path, unsigned account);

// Runs body in a child process with a private mount namespace, where bindMount may be used;
// the mounts vanish with the child. Returns an empty text and body's result in ok, else why not.
std::string inPrivateMounts(const std::function<bool()>& body, bool& ok);
bool bindMount(const std::string& source, const std::string& place);

// Windows: the 8.3 short form of an existing path, or empty where the system gives none.
std::string shortPath(const std::string& path);
// The value of an environment variable, or empty.
std::string environment(const char* name);

// The whole content of a file, and whether it could be read.
bool readFile(const std::string& path, std::string& content);
// The entry itself (not what a link leads to): its size, last change and, on POSIX, its
// permission bits with the sticky bit (Windows: 0). False when it does not exist.
struct EntryFacts {
    std::int64_t size = 0;
    std::int64_t mtime = 0;
    unsigned mode = 0;
    bool folder = false;
    bool link = false;
};
bool facts(const std::string& path, EntryFacts& out);
bool setMode(const std::string& path, unsigned mode);
bool setEnvironment(const char* name, const std::string& value);
bool renameEntry(const std::string& from, const std::string& to);
// The local wall-clock time of seconds as "YYYY-MM-DDThh:mm:ss".
std::string localDateTime(std::int64_t seconds);
// Runs body in a child process with a private tmpfs of size bytes mounted on place (POSIX,
// as root). Returns an empty text and body's result in ok, else why not.
std::string onSmallFileSystem(const std::string& place, std::size_t size, const std::function<bool()>& body,
                              bool& ok);

// Runs f and returns what it wrote to the standard error stream.
std::string captureStderr(const std::function<void()>& f);

// Sets the time zone of the process (for the daylight-saving cases); false if it cannot.
bool useTimeZone(const char* name);
// The local wall-clock difference between two absolute times, in seconds, in that zone.
bool wallClockDifference(std::int64_t from, std::int64_t to, std::int64_t& difference);

} // namespace testfs
