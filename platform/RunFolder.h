#pragma once
// A private folder for one run of a command, so that it leaves nothing behind:
// when the session names no runtime folder (XDG_RUNTIME_DIR) or no TEMP, both
// unset ones point into a folder of the user's own (0700) in the temporary
// folder for the process's life, and the folder goes with everything in it when
// the run ends. Without it the toolkit warns and makes "runtime-USER", and the
// instance table and the template run make folders in /tmp that stay.
//
// Nothing is made when both are set. When the temporary folder is unusable (the
// command that needs it says why), only a missing runtime folder is made, in
// the user's cache folder, so that the toolkit makes none at the root.

#include <QString>

namespace platform {

class RunFolder {
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    // Empty when none was made.
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace platform
