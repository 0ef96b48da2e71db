#pragma once
// The device's end of a pseudo-terminal: the master side, raw and non-blocking. The program
// opens the slave side as if it were a serial port.

#include <string>

namespace ordelsim {

class PtyMaster {
public:
    PtyMaster() = default;
    ~PtyMaster() { Close(); }
    PtyMaster(const PtyMaster&) = delete;
    PtyMaster& operator=(const PtyMaster&) = delete;

    // Opens a new pair; false with `error` set when the system refuses.
    bool Open(std::string& error);
    void Close();

    bool IsOpen() const { return master_ >= 0; }
    int MasterFd() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

    // True while nobody holds the slave open after someone had it open: the master then reads
    // end-of-file or EIO and polls as hung up.
    bool PeerHungUp() const;

    // Throws away bytes the device wrote that nobody read, so that the next program to open
    // the port does not receive the tail of an old conversation.
    void DiscardUnread() const;

private:
    int master_ = -1;
    std::string slavePath_;
};

// Points the symbolic link `linkPath` at `target`, replacing an older link; refuses (false,
// `error` set) to replace anything that is not a symbolic link.
bool PointLink(const std::string& linkPath, const std::string& target, std::string& error);

// Removes `linkPath` when it is a symbolic link to `target`, so that a link another device
// has taken over since stays.
void RemoveLinkTo(const std::string& linkPath, const std::string& target);

}  // namespace ordelsim
