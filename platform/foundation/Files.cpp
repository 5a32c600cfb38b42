/*
 * Locates the home and resource folders and does the application's file work, with system calls
 * where modes, durability or unique names matter and std::filesystem elsewhere. The home path is
 * shared state under a mutex: it comes from setRoot or, at first use, from the environment, and
 * its layout is made before root() hands it out. The other folder getters build on root(). A
 * failed read answers nullopt and a failed write false.
 */
#include "platform/foundation/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"

#ifndef QV_RESOURCE_DIR
// Without a path from the build, resources are looked for relative to the working directory.
#define QV_RESOURCE_DIR "resources"
#endif

namespace fs = std::filesystem;

namespace pf {

namespace {
// Guards g_home and is held while makeLayout runs, so makeLayout must not call Home's functions:
// the mutex is not recursive.
std::mutex g_homeMutex;
std::string g_home;

// The home folder and its layout are the user's alone, also when an earlier
// version made them readable by others. A folder named as the home that holds
// something else (no layout of ours yet) keeps its own mode: its sub-folders
// of the layout are private all the same.
void makeLayout(const std::string& root) {
    // Has to be decided before the folder is created, since afterwards a new home and a foreign
    // folder without Library would look the same.
    bool ours = !isDirectory(root) || isDirectory(root + "/Library");
    createDirectories(root);
    if (ours) ::chmod(root.c_str(), 0700);
    for (const char* sub : {"Library", "Documents", "Library/Caches", "Library/Preferences", "tmp"}) {
        std::string dir = root + "/" + sub;
        // createDirectories leaves the mode of an existing folder alone, hence the chmod after it.
        createDirectories(dir);
        ::chmod(dir.c_str(), 0700);
    }
}
}  // namespace

std::string Home::root() {
    std::lock_guard lock(g_homeMutex);
    // The environment is read only while no home is set, and an empty variable counts as unset.
    // Once chosen, the path stays until setRoot changes it.
    if (g_home.empty()) {
        if (const char* h = std::getenv("QELVORA_HOME"); h && *h) g_home = h;
        else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) g_home = std::string(x) + "/qelvora";
        else if (const char* u = std::getenv("HOME"); u && *u) g_home = std::string(u) + "/.local/share/qelvora";
        else g_home = "/tmp/qelvora-home";
        makeLayout(g_home);
    }
    return g_home;
}

void Home::setRoot(const std::string& path) {
    std::lock_guard lock(g_homeMutex);
    g_home = path;
    makeLayout(g_home);
}

std::string Home::documents() { return root() + "/Documents"; }
std::string Home::caches() { return root() + "/Library/Caches"; }
std::string Home::preferences() { return root() + "/Library/Preferences"; }
std::string Home::tmp() { return root() + "/tmp"; }

bool Home::contains(const std::string& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, so a file can be asked
    // about before it is made.
    fs::path base = fs::weakly_canonical(root(), ec);
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compared part by part, not as text: with the home /h/app, /h/app/tmp/a gives "tmp/a" and is
    // inside, while /h/apple gives "../apple" and is not. The home itself gives "." and counts as
    // inside.
    auto rel = p.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

std::string resourceRoot() {
    if (const char* r = std::getenv("QELVORA_RESOURCES"); r && *r) return r;
    return QV_RESOURCE_DIR;
}

std::string resourcePath(const std::string& name) { return resourceRoot() + "/" + name; }

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createDirectories(const std::string& path) {
    if (path.empty()) return false;
    // Each missing folder, from the top down, made 0700.
    fs::path whole(path);
    fs::path made;
    for (const auto& part : whole) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // mkdir also reports EEXIST when a plain file has the name, so only this check tells that the
    // result is a folder.
    return isDirectory(path);
}

// Read with the system's calls into one string sized from the file: the
// launch reads its settings and every picture of the first screen this way,
// and a stream's buffers and locale cost more than the reading.
std::optional<std::string> readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // The extra byte leaves room for the read that meets the end: a 100-byte file gets 101 bytes,
    // one read fills 100 and the next returns 0 with no resize. A size of 0 or a failed fstat
    // starts with 4096.
    std::string out(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096, '\0');
    std::size_t got = 0;
    for (;;) {
        // The size is only a first estimate, as the file may grow meanwhile. A read into a full
        // buffer would ask for 0 bytes and its answer would pass for the end of the file.
        if (got == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    out.resize(got);
    return out;
}

bool writeFileAtomically(const std::string& path, std::string_view data, int mode) {
    fs::path target(path);
    if (target.has_parent_path()) createDirectories(target.parent_path().string());
    // The temporary file sits beside the target because rename replaces a file in one step only
    // within one file system.
    std::string tmpl = path + ".tmp-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    // Set before any data is written, so the content is never there under another mode than the
    // one asked for.
    fchmod(fd, static_cast<mode_t>(mode));
    const char* p = data.data();
    std::size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        // write may take only part of the data, so the pointer and the remainder move on by what
        // it took.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on incomplete content.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The new content is already in place, so a folder that cannot be opened or synced does not
    // change the answer.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string moveDamagedFileAside(const std::string& path) {
    std::time_t t = static_cast<std::time_t>(wallClockNow());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // With the virtual clock at its default start, "a.json" becomes
    // "a.json.damaged-20260105-090000", and a second one in the same second gets "-1" at the end.
    std::string base = path + ".damaged-" + stamp;
    for (int i = 0; i < 1000; ++i) {
        std::string aside = i == 0 ? base : base + "-" + std::to_string(i);
        // link() refuses an existing name, so no earlier copy is replaced.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: rename, having checked the name.
        if (!fileExists(aside) && ::rename(path.c_str(), aside.c_str()) == 0) return aside;
        break;
    }
    return {};
}

bool removeItem(const std::string& path) {
    std::error_code ec;
    // A path that does not exist removes 0 entries and answers false. On an error remove_all
    // returns the largest integer, which is above 0, so ec must be checked too.
    return fs::remove_all(path, ec) > 0 && !ec;
}

bool copyItem(const std::string& from, const std::string& to) {
    std::error_code ec;
    // Without an overwrite option, a file already at the destination makes the copy fail rather
    // than be replaced.
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) return false;
    // The copy is the user's alone, whatever the original's modes.
    auto own = [](const fs::path& p) {
        std::error_code e;
        bool folder = fs::is_directory(fs::symlink_status(p, e));
        // chmod follows a link and would change the mode of the file it points to, so links are
        // passed over.
        if (!fs::is_symlink(fs::symlink_status(p, e))) ::chmod(p.c_str(), folder ? 0700 : 0600);
    };
    own(to);
    if (isDirectory(to))
        for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            own(it->path());
    return true;
}

std::FILE* openFileForWriting(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    ::fchmod(fd, 0600);  // also a file that was there before
    std::FILE* f = ::fdopen(fd, "wb");
    // After a successful fdopen the stream owns the descriptor and the caller's fclose closes it;
    // only on failure is it closed here.
    if (!f) ::close(fd);
    return f;
}

namespace {
// The entries below root/rel, each folder's contents after its name. An
// error ends the listing of one folder only.
void listBelow(const fs::path& root, const fs::path& rel, std::vector<std::string>& out) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(root / rel, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        fs::path sub = rel / it->path().filename();
        out.push_back(sub.string());
        // Kept apart from ec, so an entry whose type cannot be read is still listed and does not
        // end the loop.
        std::error_code typeError;
        if (it->symlink_status(typeError).type() == fs::file_type::directory) listBelow(root, sub, out);  // not a link
    }
}
}  // namespace

std::vector<std::string> subpathsOfDirectory(const std::string& path) {
    std::vector<std::string> out;
    // Starts with an empty relative path, so a folder a holding b, next to a file c, gives "a",
    // "a/b" and "c"; siblings come in the order the file system reports them.
    listBelow(path, {}, out);
    return out;
}

std::vector<std::string> contentsOfDirectory(const std::string& path) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        out.push_back(it->path().filename().string());
    return out;
}

std::uint64_t fileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    // An empty file and one whose size cannot be read both answer 0.
    return ec ? 0 : n;
}

std::string makeTemporaryDirectory(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters inside tmpl and makes the folder with mode 0700.
    char* r = mkdtemp(tmpl.data());
    return r ? std::string(r) : std::string();
}

std::string fileURLWithPath(const std::string& path) {
    // The kept set has "/" but not "?", "#" or "%", so a file name holding one of these is not cut
    // short or decoded wrongly by pathOfFileURL.
    return "file://" + percentEscapeExcept(path, "-._~/!$&'()*+,;=:@");
}

std::optional<std::string> pathOfFileURL(std::string_view url) {
    if (url.size() < 7 || lowercase(url.substr(0, 7)) != "file://") return std::nullopt;
    std::string_view rest = url.substr(7);
    if (auto q = rest.find_first_of("?#"); q != std::string_view::npos) rest = rest.substr(0, q);
    if (!hasPrefix(rest, "/")) {
        // file://localhost/path
        auto slash = rest.find('/');
        if (slash == std::string_view::npos || rest.substr(0, slash) != "localhost") return std::nullopt;
        rest = rest.substr(slash);
    }
    std::string path = replacingPercentEscapes(rest);
    // An escaped zero byte would end the path early in the system calls, which would then open
    // another file than the one named.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace pf
