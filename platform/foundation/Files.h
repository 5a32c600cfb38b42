// The application's home folder with the phone's layout (Documents,
// Library/Caches, Library/Preferences, tmp), the resources folder, and the
// file operations the application uses. Tests give each case its own home.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

// What the application writes is its user's alone: folders are made 0700,
// files 0600.
class Home {
public:
    // The home folder: QELVORA_HOME, else $XDG_DATA_HOME/qelvora, else
    // ~/.local/share/qelvora. Created with its sub-folders on first use, and
    // they are made 0700 (also when they were there before).
    static std::string root();
    static std::string documents();
    static std::string caches();       // Library/Caches
    static std::string preferences();  // Library/Preferences
    static std::string tmp();
    // Points the application at another home folder (tests); creates it.
    static void setRoot(const std::string& path);
    // True when path lies inside the home folder once resolved (no "..",
    // no symbolic link out of it).
    static bool contains(const std::string& path);
};

// Path of a file among the application's resources (QELVORA_RESOURCES, else
// the resources folder of the source tree).
std::string resourcePath(const std::string& name);
std::string resourceRoot();

std::string joinPath(const std::string& a, const std::string& b);
bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// Makes the folder and any missing folder above it (each 0700).
bool createDirectories(const std::string& path);
std::optional<std::string> readFile(const std::string& path);
// Writes through a temporary file in the same folder, fsync, rename: readers
// see the old content or the new, never a torn file.
bool writeFileAtomically(const std::string& path, std::string_view data, int mode = 0600);
// Sets a file that could not be read aside as "<path>.damaged-<time>" (UTC,
// by the application's clock; a counter keeps the name unique), so that it is
// kept and never replaced. Answers the new path, or "" when it stays in place.
std::string moveDamagedFileAside(const std::string& path);
bool removeItem(const std::string& path);  // file or folder, recursively
// Copies a file or folder; the copy's files are 0600, its folders 0700.
bool copyItem(const std::string& from, const std::string& to);
// Opens a file for writing from its start ("wb"), made 0600 (also when it
// was there before); nullptr when it cannot be.
std::FILE* openFileForWriting(const std::string& path);
// Every entry (files and folders) under a folder, at any depth, as paths
// relative to it; symbolic links are listed, not followed.
std::vector<std::string> subpathsOfDirectory(const std::string& path);
std::vector<std::string> contentsOfDirectory(const std::string& path);
std::uint64_t fileSize(const std::string& path);
std::string makeTemporaryDirectory(const std::string& prefix);

// The file URL of a path ("file:///..." with blanks and other characters
// outside the URL's set percent-escaped), and the path of a file URL
// (nullopt for any other URL); query and fragment are dropped.
std::string fileURLWithPath(const std::string& path);
std::optional<std::string> pathOfFileURL(std::string_view url);

}  // namespace pf
